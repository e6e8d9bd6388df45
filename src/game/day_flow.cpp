/*
 * Runs a business day on top of GameState: it draws the arrivals, turns each one into an order and
 * perhaps a dialogue, books the payment and builds the closing report. The calls follow a fixed
 * order: begin_day() fills day_sequence, next_customer() takes one entry while day_done() is
 * false, serve() pays for current_order, and close_day() settles the costs. Customers, dishes and
 * dialogues come from the DataManager reached through the state, while money and counters live in
 * the state itself. Random draws in these methods use the state's rng, so adding, dropping or
 * reordering one shifts the results after it.
 */
#include "game/day_flow.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "game/data_manager.h"
#include "game/dish_judge.h"
#include "game/game_state.h"

namespace {

bool is_one_of(std::string_view id, std::initializer_list<std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

Record records_copy(const GameState& st) {
    Record out = Record::object();
    for (const auto& [key, value] : st.records) out[key] = value;
    return out;
}

}  // namespace

DayFlow::DayFlow(GameState& state) : state_(state), data_(state.data()) {}

// ---------------------------------------------------------------- the day

Record DayFlow::taunt_card(const Record& taunt) {
    return {{"id", "taunt_lv1"},
            {"title", rec::text(taunt, "event_title", "满嘴香上门挑衅")},
            {"text", rec::text(taunt, "event_text", "")},
            {"effects", Record::object()}};
}

void DayFlow::begin_day() {
    build_day_sequence();
    customer_index = 0;
    missed_dialogue_streak = 0;
    clear_customer();
    dialogue_triggered = false;
    dialogue_correct = false;
}

void DayFlow::build_day_sequence() {
    GameState& st = state_;
    day_sequence.clear();
    rec::Whole n = st.today_target();

    Pool pool;
    for (const Record& c : data_.customer_list) {
        std::string id = rec::text(c, "id", "");
        // linxiaoman stays out of the weighted draw because the end of this method puts that id in
        // place by hand.
        if (id.empty() || id == "linxiaoman" || rec::whole(c, "min_level", 1) > st.level) continue;
        pool.emplace_back(std::move(id), rec::whole(c, "spawn_weight", 1));
    }
    if (pool.empty()) pool.emplace_back("regular", 1);

    for (rec::Whole i = 0; i < n; ++i) {
        std::string id = weighted_pick(pool);
        // the very first customer of a game is a plain regular, so the tutorial day is gentle
        if (st.served_total == 0 && st.day == 1 && i == 0) id = "regular";
        day_sequence.push_back(std::move(id));
    }

    // Overwrites the last place instead of adding one, so the length stays n: with n = 5, index 4
    // changes. With n = 1 on day 1 this also replaces the opening regular.
    if ((st.level < 4 || st.endless) && !day_sequence.empty()) {
        // Day 1 short-circuits, so no random number is used; later days give a 60% chance.
        if (st.day == 1 || st.rng.randf() < 0.6) day_sequence.back() = "linxiaoman";
    }
}

std::string DayFlow::weighted_pick(const Pool& pool) {
    if (pool.empty()) return "regular";
    std::vector<rec::Whole> weights;
    for (const auto& entry : pool) weights.push_back(entry.second);
    // weights runs parallel to pool, so the index drawn from one is valid in the other.
    const std::string& id = pool[state_.rng.pick_weighted(weights)].first;
    return id.empty() ? std::string("regular") : id;
}

bool DayFlow::day_done() const {
    return customer_index >= day_sequence.size() || state_.served_today >= state_.today_target();
}

void DayFlow::next_customer() {
    // Needs customer_index below the length of day_sequence; day_done() returning false guarantees
    // that, so ask it first.
    current_customer_id = day_sequence[customer_index];
    ++customer_index;
    current_customer = data_.customer(current_customer_id);
    // An id without a record becomes a regular in both fields, so the order and the dialogue below
    // are made for the same customer.
    if (rec::is_empty(current_customer)) {
        current_customer_id = "regular";
        current_customer = data_.customer("regular");
    }
    current_order = make_order(current_customer_id, current_customer);
    current_dialogue = pick_dialogue(current_customer_id);
    dialogue_triggered = !rec::is_empty(current_dialogue);
    dialogue_correct = false;
}

void DayFlow::clear_customer() {
    current_customer = Record::object();
    current_order = Record::object();
    current_dialogue = Record::object();
    current_customer_id.clear();
}

// ---------------------------------------------------------------- one customer

Record DayFlow::make_order(const std::string& customer_id, const Record& cust) {
    GameState& st = state_;
    std::string dish_id;
    std::string fixed = rec::text(cust, "fixed_dish", "");
    // A fixed dish has to be cookable but is not checked against unlocked, unlike the dish_pool
    // entries.
    if (!fixed.empty() && data_.can_cook(fixed)) {
        dish_id = fixed;
    } else {
        // an order the kitchen cannot make would hold the day forever
        std::vector<std::string> pool;
        for (const std::string& id : rec::text_list(rec::list(cust, "dish_pool"))) {
            if (std::find(st.unlocked.begin(), st.unlocked.end(), id) != st.unlocked.end() && data_.can_cook(id))
                pool.push_back(id);
        }
        if (pool.empty())
            for (const std::string& id : st.unlocked)
                if (data_.can_cook(id)) pool.push_back(id);
        // Guarantees one entry, so last below is at least 0; three entries give the range 0 to 2.
        if (pool.empty()) pool.push_back(data_.fallback_dish_id());
        auto last = static_cast<std::int64_t>(pool.size()) - 1;
        dish_id = pool[static_cast<std::size_t>(st.rng.randi_range(0, last))];
    }

    const Record& found = data_.dish(dish_id);
    // The record is copied into the order, so serve() can pay for it without a new lookup.
    const Record& dish = rec::is_empty(found) ? DataManager::builtin_dish() : found;
    std::string note;
    if (rec::text(cust, "special", "") == "no_scallion") note = "不要葱";
    else note = rec::text(cust, "note", "");

    return {{"dish_id", dish_id},
            {"dish_name", data_.dish_name(dish_id)},
            {"dish", dish},
            {"note", note},
            {"customer_id", customer_id}};
}

Record DayFlow::pick_dialogue(const std::string& customer_id) {
    GameState& st = state_;
    bool must = is_one_of(customer_id, {"linxiaoman", "blogger", "mystery"});
    // After two silences in a row the third customer is made to speak, if a line is found; a
    // forced case also skips the 0.75 draw.
    bool forced = st.served_total == 0 || must || missed_dialogue_streak >= 2;
    bool wanted = forced || st.rng.randf() < 0.75;
    if (!wanted) {
        ++missed_dialogue_streak;
        return Record::object();
    }

    std::vector<std::string> recent_groups;
    for (const std::string& rid : st.recent_dialogues) {
        std::string group = rec::text(data_.dialogue(rid), "cooldown_group", "");
        if (!group.empty() && std::find(recent_groups.begin(), recent_groups.end(), group) == recent_groups.end())
            recent_groups.push_back(std::move(group));
    }

    std::vector<const Record*> candidates = data_.dialogue_candidates(customer_id, st.recent_dialogues);
    std::vector<const Record*> fresh;
    for (const Record* c : candidates) {
        std::string group = rec::text(*c, "cooldown_group", "");
        if (group.empty() || std::find(recent_groups.begin(), recent_groups.end(), group) == recent_groups.end())
            fresh.push_back(c);
    }
    // the group rule yields when it would leave nothing to say
    if (fresh.empty()) fresh = candidates;
    // Finding no line counts as a silence too, so the streak grows and can force the next customer
    // to speak.
    if (fresh.empty()) {
        ++missed_dialogue_streak;
        return Record::object();
    }

    std::vector<rec::Whole> weights;
    // A missing weight counts as 10 and anything below 1 is raised to 1: weights 0 and 3 become 1
    // and 3, so the total is positive.
    for (const Record* c : fresh) weights.push_back(std::max<rec::Whole>(rec::whole(*c, "weight", 10), 1));
    const Record* chosen = fresh[st.rng.pick_weighted(weights)];
    st.remember_dialogue(rec::text(*chosen, "id", ""));
    missed_dialogue_streak = 0;
    return *chosen;
}

Record DayFlow::serve(const Record& result, double patience_ratio) {
    return serve(Quality::from_result(result), patience_ratio);
}

Record DayFlow::serve(const Quality& quality, double patience_ratio) {
    GameState& st = state_;
    Record dish = rec::object(current_order, "dish");
    if (rec::is_empty(dish)) dish = data_.dish(rec::text(current_order, "dish_id", ""));

    // The payment reads current_customer, so it must be computed before customer_left() empties
    // it.
    Record payment = st.compute_payment(dish, current_customer, dialogue_triggered, dialogue_correct,
                                        quality);
    // a customer left waiting too long keeps paying the price, not the tip
    if (patience_ratio <= 0 && rec::whole(payment, "tip", 0) > 0) {
        // With price 12 and tip 3, patience 0 leaves tip 0 and total 12. This has to happen before
        // apply_payment(), so the booked amount matches the returned one.
        payment["tip"] = 0;
        payment["total"] = rec::whole(payment, "price", 0);
        payment["note_penalty"] = "等太久了，小费没了";
    }
    st.apply_payment(payment);
    customer_left();
    return payment;
}

// ---------------------------------------------------------------- closing

const Record& DayFlow::close_day() {
    GameState& st = state_;
    clear_customer();
    Record fixed = st.settle_day_fixed();
    // Revenue 300, tips 40, cost 120, rent 50 and salary 30 give 300 + 40 - 120 - 50 - 30 = 140.
    rec::Whole net = st.day_revenue + st.day_tips - st.day_cost - rec::whole(fixed, "rent", 0) -
                     rec::whole(fixed, "salary", 0);
    // Runs before make_report(), which copies the records into the report.
    st.update_records();
    last_report = make_report(fixed, net);
    return last_report;
}

Record DayFlow::make_report(const Record& fixed, rec::Whole net) const {
    const GameState& st = state_;
    std::string date_text = "今日账本 · ";
    date_text += rec::text(st.level_config(), "name", "社区早餐档");
    return {{"day", st.day},
            {"date_text", date_text},
            {"revenue", st.day_revenue},
            {"tips", st.day_tips},
            {"cost", st.day_cost},
            {"rent", rec::whole(fixed, "rent", 0)},
            {"salary", rec::whole(fixed, "salary", 0)},
            {"net", net},
            {"rep", st.rep},
            {"served_total", st.served_total},
            {"served_today", st.served_today},
            {"can_upgrade", st.can_upgrade()},
            {"upgrade_progress", st.upgrade_progress()},
            {"event_title", rec::text(fixed, "event_title", "")},
            {"endless", st.endless},
            {"records", records_copy(st)}};
}

void DayFlow::refresh_report() {
    // Before any day is closed the report is empty; writing fields then would make it look like a
    // real one.
    if (rec::is_empty(last_report)) return;
    const GameState& st = state_;
    last_report["rep"] = st.rep;
    last_report["served_total"] = st.served_total;
    last_report["can_upgrade"] = st.can_upgrade();
    last_report["upgrade_progress"] = st.upgrade_progress();
    last_report["endless"] = st.endless;
    last_report["records"] = records_copy(st);
}
