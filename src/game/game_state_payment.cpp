/*
 * Turns served dishes into money and closes the day. compute_payment works out price, tip and
 * reputation, and apply_payment books that record into the coins and the day's totals. Ingredient
 * costs only gather in `day_cost` until settle_day_fixed takes them from the coins together with
 * rent and salaries, using the same calculation that previews the closing. update_records reads
 * the day's totals, so it has to run before reset_day_stats clears them.
 */
#include <algorithm>

#include "game/dish_judge.h"
#include "game/game_state.h"

Record GameState::compute_payment(const Record& dish, const Record& customer, bool dialogue_triggered,
                                  bool dialogue_correct, const Quality& quality) {
    const rec::Whole base = rec::whole(dish, "price", 0);
    const rec::Whole cost = dish_cost(dish);
    const bool perfect = quality.perfect();
    const std::vector<std::string>& added = quality.added;
    const rec::Whole price = perfect ? rec::round_half_away(static_cast<double>(base) * 1.2) : base;

    // A wrong answer removes the basic tip, but a perfect dish still earns its 0.2. With a price
    // of 20, a right answer and a perfect dish, m is 2.0 and the tip starts at 20 * 0.1 * 2.0 = 4.
    double m = dialogue_triggered ? (dialogue_correct ? 1.8 : 0.0) : 1.0;
    if (perfect) m += 0.2;

    double tip = static_cast<double>(base) * 0.1 * m * rec::real(customer, "tip_bonus", 1.0);
    tip *= day_effects.tips_mult;

    bool combo_hit = false;
    if (dialogue_triggered) {
        if (dialogue_correct) {
            combo = _add(combo, 1);
            // The third right answer in a row is the first to earn the bonus. Customers without a
            // dialogue neither extend nor break the combo.
            if (combo >= 3) {
                tip *= 1.5;
                combo_hit = true;
            }
        } else {
            combo = 0;
        }
    }
    best_combo = std::max(best_combo, combo);

    // One dish short of perfect sets the streak back to zero, whatever the dialogue did.
    perfect_streak = perfect ? _add(perfect_streak, 1) : 0;
    const bool feel_hit = perfect_streak >= 3;
    if (feel_hit) tip *= 1.1;

    std::string note_penalty;
    if (rec::text(customer, "special", "") == "no_scallion" &&
        std::find(added.begin(), added.end(), "scallion") != added.end()) {
        tip *= 0.5;
        note_penalty = "她不吃葱，小费减半";
    }

    std::string quality_text;
    if (quality.burnt()) {
        // Burning halves the tip on top of a scallion penalty, so 4 falls to 1, but the note keeps
        // the scallion as its reason.
        tip *= 0.5;
        quality_text = "有点焦";
        if (note_penalty.empty()) note_penalty = "火候过了，小费减半";
    } else if (!perfect) {
        tip *= 0.8;
        quality_text = "还行";
    } else {
        quality_text = "完美";
    }

    // Rounding waits until all factors are in, so small tips do not lose their bonuses on the way;
    // a negative result becomes 0.
    const rec::Whole tip_whole = rec::round_half_away(std::max(tip, 0.0));
    rec::Whole rep_gain = 1;
    if (dialogue_triggered && dialogue_correct) ++rep_gain;
    if (perfect) ++rep_gain;

    // "total" leaves the cost out, because apply_payment books that separately.
    return Record{
        {"price", price},
        {"cost", cost},
        {"tip", tip_whole},
        {"total", _add(price, tip_whole)},
        {"perfect", perfect},
        {"quality", quality.grade()},
        {"quality_text", quality_text},
        {"combo_hit", combo_hit},
        {"feel_hit", feel_hit},
        {"note_penalty", note_penalty},
        {"rep_gain", rep_gain},
    };
}

rec::Whole GameState::charge_discard(const Record& dish, const std::vector<std::string>& added) {
    if (added.empty()) return 0;
    // what went into the wok is lost: its share of the dish's ingredients, at today's prices
    const std::size_t required = rec::list(dish, "required").size();
    // Three ingredients in for a dish that requires four make a share of 0.75, so a cost of 8 is
    // charged as 6. Extra ingredients never raise it above the full cost, and a dish with no
    // required list is charged in full.
    const double share = required == 0 ? 1.0 : std::min(1.0, static_cast<double>(added.size()) / static_cast<double>(required));
    const rec::Whole cost =
        std::max<rec::Whole>(rec::round_half_away(rec::real(dish, "cost", 0.0) * day_effects.cost_mult * share), 0);
    day_cost = _add(day_cost, cost);
    return cost;
}

void GameState::apply_payment(const Record& result) {
    // The screen may have edited the record (a lost tip), so every value is read back.
    coins = _add(coins, booked(rec::whole(result, "total", 0)));
    day_revenue = _add(day_revenue, booked(rec::whole(result, "price", 0)));
    day_tips = _add(day_tips, booked(rec::whole(result, "tip", 0)));
    // Costs are neither scaled nor taken from the coins here: a total of 28 adds 280 coins at
    // once, while a cost of 8 waits in `day_cost`.
    day_cost = _add(day_cost, rec::whole(result, "cost", 0));
    rep = _add(rep, rec::whole(result, "rep_gain", 0));
    served_total = _add(served_total, 1);
    served_today = _add(served_today, 1);
}

DayCharges GameState::pending_day_costs() const {
    DayCharges c;
    c.ingredients = day_cost;
    // A level without a rent entry is charged 5.
    c.rent = _add(rec::whole(level_config(), "rent", 5), day_effects.rent_delta);
    c.salary = salary_total();
    c.total = _add(_add(c.ingredients, c.rent), c.salary);
    c.rep_delta = day_effects.rep_delta;
    return c;
}

rec::Whole GameState::coins_after_closing() const {
    const DayCharges c = pending_day_costs();
    // The shop cannot go into debt: 100 coins against charges of 130 leave 0, and the missing 30
    // are not carried over.
    return std::max<rec::Whole>(_sub(_sub(_sub(coins, c.ingredients), c.rent), c.salary), 0);
}

// Meant to run once a day: `day_cost` is not cleared here, so a second call before reset_day_stats
// would charge the same ingredients again.
Record GameState::settle_day_fixed() {
    const DayCharges c = pending_day_costs();
    coins = coins_after_closing();
    rep = rep_after_closing();
    if (endless) endless_days = _add(endless_days, 1);
    return Record{
        {"rent", c.rent},
        {"salary", c.salary},
        {"rep_delta", c.rep_delta},
        {"event_title", rec::text(day_event, "title", "")},
    };
}

void GameState::update_records() {
    auto raise = [this](const char* key, rec::Whole value) {
        // try_emplace leaves an existing record alone and starts a missing one at 0, so the
        // reference is valid either way.
        rec::Whole& best = records.try_emplace(key, 0).first->second;
        best = std::max(best, value);
    };
    raise("best_day_revenue", _add(day_revenue, day_tips));
    raise("best_combo", best_combo);
    // In the story the current day is left out, so day 5 gives 4; in endless mode it is counted.
    raise("best_days", endless ? day : std::max<rec::Whole>(_add(day, -1), 0));
}
