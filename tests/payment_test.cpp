/*
 * Checks the money rules from a single served dish to the close of the day. compute_payment turns
 * dish, customer, reply and cooking result into a Record and moves the runs of right replies and
 * perfect dishes on; apply_payment then books that Record into the coins and the day's sums.
 * Ingredient costs only gather in day_cost during the day and leave the coins at closing, together
 * with rent and wages. Tests that need game state build their own Rules, and tables whose cases
 * must not affect each other build one per case.
 */
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data_manager.h"
#include "game/day_flow.h"
#include "game/game_state.h"
#include "support/rules_fixture.h"

namespace {

using Strings = std::vector<std::string>;

using test_support::cooked;
using test_support::Rules;

// A dish with no ingredient list or cutting. The cost is a double because recipes may cost
// fractions, as with 3.5 further down; it becomes whole only in the payment.
Record dish_of(rec::Whole price, double cost = 0.0) { return Record{{"price", price}, {"cost", cost}}; }

// ---- one customer on a fresh day: no runs yet ----

TEST(ComputePayment, SingleCustomerTable) {
    const Record plain = Record::object();
    // The special wish matters only if the dish really holds scallion; the table has a case for
    // each.
    const Record no_scallion{{"special", "no_scallion"}};
    const Record generous{{"tip_bonus", 1.5}};
    const Record stingy{{"tip_bonus", 0.5}};
    // A negative bonus would turn the tip of 2.88 into a charge; the payment stops at 0 instead.
    const Record sour{{"tip_bonus", -1.0}};
    const Strings none{};
    const Strings with_scallion{"egg", "scallion", "rice"};
    const char* cut_scallion = "她不吃葱，小费减半";
    const char* cut_burnt = "火候过了，小费减半";

    // Without a line, the listed tips come to 12 % of the dish's price for a perfect dish, 8 % for
    // ok and 5 % for burnt, then times the customer's bonus and the day's multiplier, halved for
    // unwanted scallion. Price 40, ok, bonus 1.5: 40 × 0.08 × 1.5 = 4.8, booked as 5. Reputation
    // is 1, plus 1 for a perfect dish and 1 for a right reply; a wrong reply takes none away.
    const struct {
        const char* name;
        Record dish;
        Record customer;
        // right counts only when spoken is true; a customer without a line is neither rewarded nor
        // punished.
        bool spoken, right;
        const char* quality;
        Strings ingredients;
        double tips_mult, cost_mult;
        rec::Whole price, cost, tip, rep_gain;
        const char* quality_text;
        // There is room for one note only: when scallion and burning both cut the tip, both
        // halvings apply but the scallion is the one named.
        const char* note;
    } cases[] = {
        {"ok without a line", dish_of(8, 3), plain, false, false, "ok", none, 1.0, 1.0, 8, 3, 1, 1, "还行", ""},
        {"perfect without a line", dish_of(8, 3), plain, false, false, "perfect", none, 1.0, 1.0, 10, 3, 1, 2, "完美", ""},
        {"cost multiplier rounds half up", dish_of(8, 3), plain, false, false, "ok", none, 1.0, 1.5, 8, 5, 1, 1, "还行", ""},
        {"wrong reply loses the tip", dish_of(100), plain, true, false, "ok", none, 1.0, 1.0, 100, 0, 0, 1, "还行", ""},
        {"wrong reply, perfect dish", dish_of(100), plain, true, false, "perfect", none, 1.0, 1.0, 120, 0, 2, 2, "完美", ""},
        {"right reply", dish_of(20), plain, true, true, "ok", none, 1.0, 1.0, 20, 0, 3, 2, "还行", ""},  // 2.88
        {"right reply, perfect, tip bonus", dish_of(20), generous, true, true, "perfect", none, 1.0, 1.0, 24, 0, 6, 3, "完美", ""},
        {"day tip multiplier", dish_of(20), plain, false, false, "perfect", none, 0.5, 1.0, 24, 0, 1, 2, "完美", ""},  // 1.2
        {"burnt", dish_of(20), plain, false, false, "burnt", none, 1.0, 1.0, 20, 0, 1, 1, "有点焦", cut_burnt},
        {"scallion and burnt cut twice", dish_of(80), no_scallion, false, false, "burnt", with_scallion, 1.0, 1.0, 80, 0, 2, 1, "有点焦", cut_scallion},
        {"no scallion in it", dish_of(40), no_scallion, false, false, "ok", Strings{"egg"}, 1.0, 1.0, 40, 0, 3, 1, "还行", ""},
        {"scallion, perfect", dish_of(40), no_scallion, false, false, "perfect", with_scallion, 1.0, 1.0, 48, 0, 2, 2, "完美", cut_scallion},  // 2.4
        {"scallion for a customer who likes it", dish_of(40), generous, false, false, "ok", with_scallion, 1.0, 1.0, 40, 0, 5, 1, "还行", ""},  // 4.8
        {"unknown heat word pays as undercooked", dish_of(50), stingy, false, false, "raw", none, 1.0, 1.0, 50, 0, 2, 1, "还行", ""},  // 2.0
        {"tip rounds half away", dish_of(100), stingy, false, false, "burnt", none, 1.0, 1.0, 100, 0, 3, 1, "有点焦", cut_burnt},  // 2.5
        {"negative tip becomes zero", dish_of(20), sour, true, true, "ok", none, 1.0, 1.0, 20, 0, 0, 2, "还行", ""},
        {"empty dish", Record::object(), plain, false, false, "perfect", none, 1.0, 1.0, 0, 0, 0, 2, "完美", ""},
    };
    for (const auto& c : cases) {
        // compute_payment changes the runs in the state, so sharing one state would let the
        // perfect dishes of earlier cases add a bonus to later ones.
        Rules r("rules_basic");
        r.state.day_effects.tips_mult = c.tips_mult;
        r.state.day_effects.cost_mult = c.cost_mult;
        const Record result =
            r.state.compute_payment(c.dish, c.customer, c.spoken, c.right, cooked(c.quality, c.ingredients));
        const bool perfect = std::string(c.quality) == "perfect";
        // The expected grade is taken from the cooking result and not from the word in the table,
        // because an unknown word such as "raw" does not come back as itself.
        const std::string grade = cooked(c.quality).grade();
        // The whole Record is compared, so a missing or an additional key fails as well. Both hits
        // are false because a first customer cannot complete a run of three.
        EXPECT_EQ(result, (Record{{"price", c.price},
                                  {"cost", c.cost},
                                  {"tip", c.tip},
                                  {"total", c.price + c.tip},
                                  {"perfect", perfect},
                                  {"quality", grade},
                                  {"quality_text", c.quality_text},
                                  {"combo_hit", false},
                                  {"feel_hit", false},
                                  {"note_penalty", c.note},
                                  {"rep_gain", c.rep_gain}}))
            << c.name;
    }
}

// Every rounding of the money rules: nearest whole number, halves away from zero.
TEST(ComputePayment, RoundingGoesToTheNearestWithHalvesAwayFromZero) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The values sit where simple rounding goes wrong. Adding 0.5 to 0.49999999999999994 gives
    // exactly 1.0 in double arithmetic, so floor(x + 0.5) would return 1 where 0 is right. Values
    // beyond the range stop at its ends, and NaN becomes 0.
    const struct {
        double value;
        rec::Whole rounded;
    } cases[] = {
        {0.64, 1},
        {9.6, 10},
        {4.5, 5},
        {-4.5, -5},
        {2.4999999999999996, 2},
        {0.49999999999999994, 0},  // the largest double below one half
        {-0.49999999999999994, 0},
        {999999999999999.5, rec::WHOLE_MAX},
        {1e300, rec::WHOLE_MAX},
        {-inf, rec::WHOLE_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // hexfloat prints the exact double; in short decimal form 0.49999999999999994 would look like
    // 0.5.
    for (const auto& c : cases) EXPECT_EQ(rec::round_half_away(c.value), c.rounded) << std::hexfloat << c.value;
}

// ---- runs within a day ----

TEST(ComputePayment, RunOfRightRepliesPaysFromTheThird) {
    // One state serves all steps on purpose, since each expected value depends on the customers
    // before it.
    Rules r("rules_basic");
    const Record dish = dish_of(100);
    // From the third right reply on, the tip is multiplied by 1.5: 14.4 × 1.5 = 21.6, booked as
    // 22. A wrong reply sets the run to 0, and the next right one starts again at 1 without the
    // bonus.
    const struct {
        bool spoken, right;
        rec::Whole combo;
        bool hit;
        rec::Whole tip;
    } steps[] = {
        {true, true, 1, false, 14},   // 14.4
        {true, true, 2, false, 14},
        {true, true, 3, true, 22},    // 21.6
        {false, false, 3, false, 8},  // no line: the run stands, no bonus
        {true, true, 4, true, 22},
        {true, false, 0, false, 0},
        {true, true, 1, false, 14},
    };
    // Only tells the customers apart in failure messages.
    int i = 0;
    for (const auto& s : steps) {
        const Record p = r.state.compute_payment(dish, Record::object(), s.spoken, s.right, cooked("ok"));
        EXPECT_EQ(r.state.combo, s.combo) << "customer " << i;
        EXPECT_EQ(p["combo_hit"], s.hit) << "customer " << i;
        EXPECT_EQ(p["tip"], s.tip) << "customer " << i;
        EXPECT_EQ(p["feel_hit"], false) << "customer " << i;
        ++i;
    }
    // The run was broken after its fourth reply, and the best value keeps that 4.
    EXPECT_EQ(r.state.best_combo, 4);
}

TEST(ComputePayment, RunOfPerfectDishesPaysFromTheThird) {
    Rules r("rules_basic");
    const Record dish = dish_of(100);
    // The bonus for the third perfect dish in a row is 1.1: 12 × 1.1 = 13.2, booked as 13. A dish
    // that is not perfect sets the streak to 0 and gets its own plain tip.
    const struct {
        const char* quality;
        rec::Whole streak;
        bool hit;
        rec::Whole tip;
    } steps[] = {
        {"perfect", 1, false, 12}, {"perfect", 2, false, 12}, {"perfect", 3, true, 13},  // 13.2
        {"perfect", 4, true, 13},  {"burnt", 0, false, 5},    {"perfect", 1, false, 12},
    };
    int i = 0;
    for (const auto& s : steps) {
        const Record p = r.state.compute_payment(dish, Record::object(), false, false, cooked(s.quality));
        EXPECT_EQ(r.state.perfect_streak, s.streak) << "dish " << i;
        EXPECT_EQ(p["feel_hit"], s.hit) << "dish " << i;
        EXPECT_EQ(p["tip"], s.tip) << "dish " << i;
        ++i;
    }
    // Nobody in this test had a line to answer, so the run of replies must not have moved: the two
    // runs are counted apart.
    EXPECT_EQ(r.state.combo, 0);
    EXPECT_EQ(r.state.best_combo, 0);
}

TEST(ComputePayment, BothRunBonusesMultiply) {
    Rules r("rules_basic");
    // With both runs at 2, this single payment completes both, so the bonus already holds for the
    // customer who brings the run to 3.
    r.state.combo = 2;
    r.state.perfect_streak = 2;
    r.state.best_combo = 9;
    const Record p = r.state.compute_payment(dish_of(100), Record::object(), true, true, cooked("perfect"));
    // 100 × 0.1 × 2.0 × 1.5 × 1.1 = 33
    EXPECT_EQ(p["tip"], 33);
    EXPECT_EQ(p["combo_hit"], true);
    EXPECT_EQ(p["feel_hit"], true);
    EXPECT_EQ(p["rep_gain"], 3);
    EXPECT_EQ(r.state.best_combo, 9);  // never lowered
}

// ---- booking ----

TEST(ApplyPayment, BooksIncomeTenfoldAndCostOnce) {
    // Payment amounts are booked tenfold: a total of 9 adds 90 to the 50 coins. The cost of 3 goes
    // into day_cost as it is and does not touch the coins yet.
    Rules r("rules_basic");
    GameState& gs = r.state;
    gs.coins = 50;
    gs.rep = 2;
    gs.served_total = 7;

    gs.apply_payment(Record{{"price", 8}, {"tip", 1}, {"total", 9}, {"cost", 3}, {"rep_gain", 1}});
    EXPECT_EQ(gs.coins, 140);
    EXPECT_EQ(gs.day_revenue, 80);
    EXPECT_EQ(gs.day_tips, 10);
    EXPECT_EQ(gs.day_cost, 3);
    EXPECT_EQ(gs.rep, 3);
    EXPECT_EQ(gs.served_total, 8);
    EXPECT_EQ(gs.served_today, 1);

    // the screen zeroes the tip of a customer who waited too long before booking
    Record late = gs.compute_payment(dish_of(10, 4), Record::object(), false, false, cooked("ok"));
    late["tip"] = 0;
    // The coins are booked from total and the day's tips from tip, so both have to be changed;
    // with tip alone at 0 the coins would still get the old total. The price of 10 adds 100,
    // taking the coins from 140 to 240 while day_tips stays at 10.
    late["total"] = late["price"];
    late["note_penalty"] = "等太久了，小费没了";
    gs.apply_payment(late);
    EXPECT_EQ(gs.coins, 240);
    EXPECT_EQ(gs.day_revenue, 180);
    EXPECT_EQ(gs.day_tips, 10);
    // 3 from the first customer and 4 from this one: a lost tip does not spare the ingredients.
    EXPECT_EQ(gs.day_cost, 7);
    EXPECT_EQ(gs.served_today, 2);
}

// A dish thrown away and cooked again costs its ingredients twice, and the settlement's
// ingredient cost says so.
TEST(ChargeDiscard, AThrownAwayDishIsInTheDaysIngredientCost) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    // The flow works on this same state, so what is booked on gs shows up in its report.
    DayFlow flow(gs);
    const Record dish{{"price", 8}, {"cost", 40}, {"required", Record{"rice", "egg"}}};
    gs.coins = 1000;
    // Clears the day's sums, so the report holds nothing but this dish.
    gs.reset_day_stats();
    // With nothing in the wok there is nothing to pay for; with both ingredients in it the discard
    // costs the dish's full 40.
    EXPECT_EQ(gs.charge_discard(dish, {}), 0) << "an empty wok";
    EXPECT_EQ(gs.charge_discard(dish, {"rice", "egg"}), 40);
    gs.apply_payment(gs.compute_payment(dish, Record::object(), false, false, cooked("ok", {"rice", "egg"})));
    const Record& report = flow.close_day();
    // 40 for the dish thrown away and 40 for the one served.
    EXPECT_EQ(rec::whole(report, "cost"), 80);
    // The price of 8 brings 80, and the tip of 0.64 rounds to 1 and brings 10. From these go the
    // ingredients, not tenfold, and the rent.
    EXPECT_EQ(rec::whole(report, "net"), 80 + 10 - 80 - rec::whole(report, "rent"));
}

// The kitchen's QualityResult reaches the payment as judged: a dish stopped in the
// window but short of an ingredient is not paid as perfect.
TEST(ChargeDiscard, AServedResultPaysAsTheKitchenJudgedIt) {
    Rules r("rules_basic");
    // Two ingredients and one cut are demanded, so each can be missed separately.
    const Record dish{{"price", 10}, {"required", Record{"rice", "egg"}}, {"cut_clicks", 1}};
    struct Case {
        const char* what;
        std::vector<std::string> added;
        bool cut;
        rec::Whole price;
    };
    // The heat is PERFECT in all four cases, so only the contents and the cutting decide. Just the
    // faultless dish is paid at 10 × 1.2 = 12; a missing ingredient, a skipped cut or an extra one
    // brings it down to 10.
    for (const Case& c : {Case{"all in, cut", {"rice", "egg"}, true, 12}, Case{"one short", {"rice"}, true, 10},
                          Case{"uncut", {"rice", "egg"}, false, 10}, Case{"an extra", {"rice", "egg", "fish"}, true, 10}}) {
        SCOPED_TRACE(c.what);
        const Quality judged = dish_judge::judge(dish, c.added, HeatResult::PERFECT, c.cut);
        // The judgement goes through its stored form and back, as it does between kitchen and
        // payment, and must keep its grade on the way.
        const Quality passed = Quality::from_result(judged.to_result());
        EXPECT_EQ(passed.grade(), judged.grade());
        // Only the price is compared, so it does no harm that the cases share one state and its
        // streak, which acts on the tip.
        EXPECT_EQ(rec::whole(r.state.compute_payment(dish, Record::object(), false, false, passed), "price"), c.price);
    }
}

TEST(ApplyPayment, ForeignValuesReadAsZeroAndSumsSaturate) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    // Values of another type count as 0: the string "8" is not parsed and true is not 1. The
    // missing rep_gain is 0 too. The customer is still counted as served.
    gs.apply_payment(Record{{"price", "8"}, {"tip", nullptr}, {"total", Record::array()}, {"cost", true}});
    EXPECT_EQ(gs.coins, 0);
    EXPECT_EQ(gs.day_revenue, 0);
    EXPECT_EQ(gs.day_cost, 0);
    EXPECT_EQ(gs.rep, 0);
    EXPECT_EQ(gs.served_today, 1);

    // The sums start at or near the ends of the range. The additions have to stop there instead of
    // wrapping round, which would turn a fortune into a debt.
    gs.coins = rec::WHOLE_MAX - 5;
    gs.rep = rec::WHOLE_MIN;
    gs.apply_payment(Record{{"total", 1e300}, {"price", 1e300}, {"rep_gain", -1e300}});
    EXPECT_EQ(gs.coins, rec::WHOLE_MAX);
    EXPECT_EQ(gs.day_revenue, rec::WHOLE_MAX);
    EXPECT_EQ(gs.rep, rec::WHOLE_MIN);
}

// ---- closing ----

// The charges are foreseen by the same rules that book them: the coins and reputation
// foreseen during the day are those the closing leaves.
TEST(SettleDayFixed, ChargesCostRentAndWagesWithFloorAtZero) {
    using Effects = Record;
    // Coins after closing are the coins before, less ingredients, rent and wages, but not below 0.
    // First case: rent 5 + 10 = 15, and 100 - 10 - 15 = 75. Second case: 20 - 25 stops at 0, while
    // the charges are still reported in full. An event may also push the rent below zero, and 5 -
    // 8 = -3 then pays out 3 coins.
    const struct {
        const char* name;
        rec::Whole level, coins, day_cost;
        Strings staff;
        Effects event;
        rec::Whole coins_after, rep_after;
        Record expected;
    } cases[] = {
        {"event raises rent, lowers reputation", 1, 100, 10, {},
         Effects{{"title", "房东涨租"}, {"effects", {{"rent_delta", 10}, {"rep_delta", -1}}}}, 75, -1,
         Record{{"rent", 15}, {"salary", 0}, {"rep_delta", -1}, {"event_title", "房东涨租"}}},
        {"floor at zero", 1, 20, 10, {},
         Effects{{"title", "房东涨租"}, {"effects", {{"rent_delta", 10}, {"rep_delta", -1}}}}, 0, -1,
         Record{{"rent", 15}, {"salary", 0}, {"rep_delta", -1}, {"event_title", "房东涨租"}}},
        {"wages of two people", 2, 100, 10, {"xiaochen", "taozi"}, Effects::object(), 47, 0,
         Record{{"rent", 8}, {"salary", 35}, {"rep_delta", 0}, {"event_title", ""}}},
        {"level without rent pays five", 5, 100, 0, {}, Effects::object(), 95, 0,
         Record{{"rent", 5}, {"salary", 0}, {"rep_delta", 0}, {"event_title", ""}}},
        {"a cheaper day", 1, 100, 0, {}, Effects{{"effects", {{"rent_delta", -8}, {"rep_delta", 2}}}}, 103, 2,
         Record{{"rent", -3}, {"salary", 0}, {"rep_delta", 2}, {"event_title", ""}}},
    };
    for (const auto& c : cases) {
        // Every case starts with reputation 0, so rep_after equals the event's own change.
        Rules r("rules_basic");
        GameState& gs = r.state;
        gs.level = c.level;
        gs.coins = c.coins;
        gs.day_cost = c.day_cost;
        gs.hired_staff = c.staff;
        gs.set_day_event(c.event);
        // what the day's bar says closing will do, before it is done
        const DayCharges pending = gs.pending_day_costs();
        // Both forecasts are taken before settle_day_fixed and compared after it, so a charge
        // added to the closing alone, or to the forecast alone, shows up here.
        const rec::Whole predicted_coins = gs.coins_after_closing(), predicted_rep = gs.rep_after_closing();
        EXPECT_EQ(gs.coins, c.coins) << c.name << ": foreseeing the closing books nothing";
        EXPECT_EQ(pending.ingredients, c.day_cost) << c.name;
        EXPECT_EQ(pending.rent, c.expected["rent"]) << c.name;
        EXPECT_EQ(pending.salary, c.expected["salary"]) << c.name;
        // The ingredients are part of the total although the Record from settle_day_fixed does not
        // list them.
        EXPECT_EQ(pending.total, c.day_cost + rec::whole(c.expected, "rent") + rec::whole(c.expected, "salary"))
            << c.name;
        EXPECT_EQ(pending.rep_delta, c.expected["rep_delta"]) << c.name;
        EXPECT_EQ(gs.settle_day_fixed(), c.expected) << c.name;
        EXPECT_EQ(gs.coins, predicted_coins) << c.name;
        EXPECT_EQ(gs.rep, predicted_rep) << c.name;
        EXPECT_EQ(gs.coins, c.coins_after) << c.name;
        EXPECT_EQ(gs.rep, c.rep_after) << c.name;
    }
}

TEST(SettleDayFixed, NetOfTheDayIsTheChangeOfCoins) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    // Level 2 pays a rent of 8, which the event raises to 10. The 300 coins are more than the day
    // can cost; if closing hit the floor at 0, the change of coins would no longer equal the net.
    gs.level = 2;
    gs.coins = 300;
    gs.hired_staff = {"xiaochen"};
    gs.set_day_event(Record{{"effects", {{"cost_mult", 1.2}, {"tips_mult", 1.3}, {"rent_delta", 2}}}});
    gs.reset_day_stats();
    // Taken before the first booking, so the difference at the end covers income and charges
    // alike.
    const rec::Whole start = gs.coins;

    const char* qualities[] = {"perfect", "ok", "burnt", "perfect", "perfect", "ok"};
    const Record dishes[] = {dish_of(10, 4), dish_of(12, 5), dish_of(9, 3.5)};
    int i = 0;
    for (const char* q : qualities) {
        // The dishes repeat in turn, customers 0, 2 and 4 have a line, and only customer 4 gets a
        // wrong reply. Each payment is rounded before it is booked, so the sums are whole numbers
        // and the net has to match exactly.
        gs.apply_payment(gs.compute_payment(dishes[i % 3], Record::object(), i % 2 == 0, i != 4, cooked(q)));
        ++i;
    }
    const Record fixed = gs.settle_day_fixed();
    // The day's sums are already tenfold for revenue and tips and single for cost, so they can be
    // combined directly.
    const rec::Whole net = gs.day_revenue + gs.day_tips - gs.day_cost - rec::whole(fixed, "rent") -
                           rec::whole(fixed, "salary");
    EXPECT_EQ(fixed["rent"], 10);
    EXPECT_EQ(fixed["salary"], 20);
    EXPECT_EQ(gs.served_today, 6);
    EXPECT_EQ(gs.coins - start, net);
}

TEST(UpdateRecords, RaisesBestsAndNeverLowersThem) {
    using Records = std::map<std::string, rec::Whole>;
    // The day's best counts revenue and tips together: 300 + 80 = 380. In the normal game the
    // current day does not count yet, so day 5 gives 4; in endless mode day 20 gives 20. Day 0
    // must give 0 and not -1.
    const struct {
        const char* name;
        bool endless;
        rec::Whole day, revenue, tips, best_combo;
        Records before, after;
    } cases[] = {
        {"day 5 counts four days", false, 5, 300, 80, 2,
         Records{{"best_day_revenue", 0}, {"best_combo", 0}, {"best_days", 0}},
         Records{{"best_day_revenue", 380}, {"best_combo", 2}, {"best_days", 4}}},
        {"endless day 20 counts twenty", true, 20, 0, 0, 0,
         Records{{"best_day_revenue", 0}, {"best_combo", 0}, {"best_days", 12}},
         Records{{"best_day_revenue", 0}, {"best_combo", 0}, {"best_days", 20}}},
        {"first day is no day yet", false, 1, 10, 0, 0,
         Records{{"best_day_revenue", 0}, {"best_combo", 0}, {"best_days", 0}},
         Records{{"best_day_revenue", 10}, {"best_combo", 0}, {"best_days", 0}}},
        {"better old bests stay, extra keys kept", false, 3, 100, 20, 1,
         Records{{"best_day_revenue", 900}, {"best_combo", 7}, {"best_days", 30}, {"chapters", 3}},
         Records{{"best_day_revenue", 900}, {"best_combo", 7}, {"best_days", 30}, {"chapters", 3}}},
        {"missing keys start at zero", false, 0, 5, 5, 3, Records{},
         Records{{"best_day_revenue", 10}, {"best_combo", 3}, {"best_days", 0}}},
    };
    for (const auto& c : cases) {
        Rules r("rules_basic");
        GameState& gs = r.state;
        gs.endless = c.endless;
        gs.day = c.day;
        gs.day_revenue = c.revenue;
        gs.day_tips = c.tips;
        gs.best_combo = c.best_combo;
        // Replaces the whole map, so a case can also start without any keys; the three records are
        // then created, while a key the update does not know, such as chapters, has to survive it.
        gs.records = c.before;
        gs.update_records();
        // Comparing the complete maps also catches a key that was dropped or added.
        EXPECT_EQ(gs.records, c.after) << c.name;
    }
}

}  // namespace
