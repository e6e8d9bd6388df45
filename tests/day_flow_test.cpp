// The day's rules without a screen, on a small catalogue (fixtures/day_flow): who comes
// and in which order, what each customer orders, who speaks which line, what a served
// dish pays and what the closed day's report holds. Every draw comes from a seeded
// generator, so the shares below repeat from run to run.
#include "game/day_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "support/rules_fixture.h"

namespace {

// The members depend on their order: rules is built first, because st, data and flow all refer
// into it. A copied Day would still refer to the rules of the one it was copied from, so tests
// build a new one instead.
struct Day {
    test_support::Rules rules{"day_flow"};
    GameState& st = rules.state;
    const DataManager& data = rules.data;
    DayFlow flow{rules.state};
};

// Returns an unsigned count so it compares with sizes and literals like 1u without a sign
// mismatch.
std::size_t count_of(const std::vector<std::string>& v, const std::string& id) {
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), id));
}

}  // namespace

// ---------------------------------------------------------------- the day's sequence

TEST(DayFlowSequence, TheFirstDayOfAGameOpensWithARegularAndEndsWithLinXiaoman) {
    // Several seeds, because the opening and closing customers must be fixed by rule and not by a
    // lucky draw.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        Day d;
        // The seed has to be set before the sequence is built, since building is what draws from
        // the generator.
        d.st.rng.seed(seed);
        d.flow.build_day_sequence();
        const auto& seq = d.flow.day_sequence;
        // Stops the test on a wrong length, so front() and back() below are not called on an empty
        // sequence.
        ASSERT_EQ(seq.size(), static_cast<std::size_t>(d.st.today_target())) << seed;
        EXPECT_EQ(seq.front(), "regular") << seed;
        EXPECT_EQ(seq.back(), "linxiaoman") << seed;
        // between them the heavy "office"; never the nameless or the level-3 customer
        for (std::size_t i = 1; i + 1 < seq.size(); ++i)
            EXPECT_TRUE(seq[i] == "office" || seq[i] == "regular") << seq[i];
    }
}

TEST(DayFlowSequence, TheFirstRegularIsOnlyForAGameThatHasServedNobody) {
    Day d;
    // One customer served is enough to switch off the fixed regular at the front.
    d.st.served_total = 1;
    std::size_t regular_first = 0;
    // With a weight of 1 in 51 about two of the hundred days should open with a regular. The limit
    // of ten leaves room for chance but would catch the fixed opening, which would give a hundred.
    for (int i = 0; i < 100; ++i) {
        d.flow.build_day_sequence();
        regular_first += d.flow.day_sequence.front() == "regular";
    }
    // "regular" weighs 1 against 50: almost never drawn first
    EXPECT_LT(regular_first, 10u);
}

TEST(DayFlowSequence, LinXiaomanClosesSixDaysInTenBelowLevelFourOrInEndlessMode) {
    struct Row {
        rec::Whole level;
        bool endless;
        double low, high;
    };
    // The band is 0.6 give or take 0.08, about four standard deviations for 600 days. The level 4
    // row outside endless mode has both ends at zero, so not one such day may end with her.
    const Row rows[] = {{2, false, 0.52, 0.68}, {3, false, 0.52, 0.68}, {4, false, 0.0, 0.0}, {4, true, 0.52, 0.68}};
    for (const Row& row : rows) {
        Day d;
        d.st.level = row.level;
        d.st.endless = row.endless;
        // A second day with customers already served keeps the fixed opening and closing of a new
        // game out of the count.
        d.st.day = 2;
        d.st.served_total = 30;
        d.st.rng.seed(99);
        int last = 0;
        const int days = 600;
        for (int i = 0; i < days; ++i) {
            d.flow.build_day_sequence();
            last += d.flow.day_sequence.back() == "linxiaoman";
            // she only ever comes last: the weighted draw never brings her
            EXPECT_LE(count_of(d.flow.day_sequence, "linxiaoman"), 1u);
        }
        double share = static_cast<double>(last) / days;
        EXPECT_GE(share, row.low) << row.level << (row.endless ? " endless" : "");
        EXPECT_LE(share, row.high) << row.level << (row.endless ? " endless" : "");
    }
}

TEST(DayFlowSequence, ACustomerAboveTheLevelNeverComes) {
    // Level 3 is the counter-check: "late" has to turn up there, or the zero counts at levels 1
    // and 2 would also pass for a customer that never comes at all.
    for (rec::Whole level : {1, 2, 3}) {
        Day d;
        d.st.level = level;
        d.st.day = 4;
        d.st.served_total = 30;
        std::size_t late = 0;
        for (int i = 0; i < 30; ++i) {
            d.flow.build_day_sequence();
            late += count_of(d.flow.day_sequence, "late");
        }
        if (level < 3) {
            EXPECT_EQ(late, 0u) << level;
        } else {
            EXPECT_GT(late, 0u) << level;
        }
    }
}

TEST(DayFlowSequence, WeightedPickByTheRunningSum) {
    Day d;
    struct Row {
        const char* what;
        DayFlow::Pool pool;
        std::set<std::string> allowed;
    };
    // A total of zero or less falls back to the first entry: -3 and 1 sum to -2 and give "a". An
    // empty pool or an empty id gives "regular". Zero weights are never drawn beside a positive
    // one. The last row's weights add up to more than a record's whole number may hold, and the
    // pick must still be the first entry.
    const Row rows[] = {
        {"no weight at all", {{"a", 0}, {"b", 0}}, {"a"}},
        {"negative total", {{"a", -3}, {"b", 1}}, {"a"}},
        {"a missing id", {{"", 5}}, {"regular"}},
        {"only the weighted", {{"a", 0}, {"b", 4}, {"c", 0}}, {"b"}},
        {"empty pool", {}, {"regular"}},
        {"weights at the records' limit", {{"a", rec::WHOLE_MAX}, {"b", rec::WHOLE_MAX}}, {"a"}},
    };
    for (const Row& row : rows) {
        // Twenty draws for each row, since a single one could land on an allowed id by luck.
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(row.allowed.contains(d.flow.weighted_pick(row.pool))) << row.what;
    }
    // one to three
    int b = 0;
    // "b" holds 3 of 4 parts, so its share should be 0.75. Over 4000 draws chance moves that by
    // about 0.007, well inside the 0.03 allowed.
    for (int i = 0; i < 4000; ++i) b += d.flow.weighted_pick({{"a", 1}, {"b", 3}}) == "b";
    EXPECT_NEAR(b / 4000.0, 0.75, 0.03);
}

TEST(DayFlowSequence, ANewDayForgetsTheLastOnesCustomerAndSilences) {
    Day d;
    // Each field is first given a value a new day must not have; otherwise the checks below would
    // pass on the defaults alone.
    d.flow.customer_index = 3;
    d.flow.missed_dialogue_streak = 2;
    d.flow.current_customer = d.data.customer("office");
    d.flow.current_order = {{"dish_id", "noodles"}};
    d.flow.current_customer_id = "office";
    d.flow.dialogue_triggered = d.flow.dialogue_correct = true;
    d.flow.begin_day();
    // begin_day() also builds the new sequence, so no separate call to build_day_sequence() is
    // needed.
    EXPECT_EQ(d.flow.day_sequence.size(), static_cast<std::size_t>(d.st.today_target()));
    EXPECT_EQ(d.flow.customer_index, 0u);
    EXPECT_EQ(d.flow.missed_dialogue_streak, 0);
    EXPECT_FALSE(d.flow.has_customer());
    EXPECT_TRUE(rec::is_empty(d.flow.current_order));
    EXPECT_EQ(d.flow.current_customer_id, "");
    EXPECT_FALSE(d.flow.dialogue_triggered || d.flow.dialogue_correct);
    // Nobody has been called in yet and nobody served, so neither way of ending a day applies.
    EXPECT_FALSE(d.flow.day_done());
}

// ---------------------------------------------------------------- arrivals

TEST(DayFlowArrival, UnknownTypesBecomeRegularsAndTheDayIsDoneWhenNoOneIsLeft) {
    Day d;
    // The sequence is written by hand instead of built, which fixes who arrives and in which
    // order.
    d.flow.day_sequence = {"no_such_type", "office"};
    d.flow.next_customer();
    EXPECT_EQ(d.flow.current_customer_id, "regular");
    // The fallback replaces the record as well as the id, so what follows works with a real
    // customer from the catalogue.
    EXPECT_EQ(d.flow.current_customer, d.data.customer("regular"));
    EXPECT_EQ(rec::text(d.flow.current_order, "customer_id"), "regular");
    EXPECT_TRUE(d.flow.dialogue_triggered) << "the first customer of a game speaks";
    EXPECT_FALSE(d.flow.day_done());
    // Frees the slot before the next arrival. The index moves on when a customer is called in,
    // which is why it is 2 after the second arrival.
    d.flow.customer_left();
    d.flow.next_customer();
    EXPECT_EQ(d.flow.current_customer_id, "office");
    EXPECT_EQ(d.flow.customer_index, 2u);
    // The day counts as done while the office customer is still there to be served: day_done()
    // asks whether anyone is left to come.
    EXPECT_TRUE(d.flow.day_done());

    // the day's target reached counts as no one left, whatever the sequence holds
    Day t;
    // The index is still 0 with six names waiting, so only the served count can end this day.
    t.flow.day_sequence = {"office", "office", "office", "office", "office", "office"};
    t.st.served_today = t.st.today_target();
    EXPECT_TRUE(t.flow.day_done());
}

// ---------------------------------------------------------------- orders

TEST(DayFlowOrder, WhatEachCustomerOrders) {
    struct Row {
        const char* customer;
        std::vector<std::string> unlocked;
        std::set<std::string> dishes;
        const char* note;
    };
    // A customer chooses among its own dishes that are unlocked: the regular never orders the
    // unlocked soup. When none of its own is unlocked it takes any unlocked dish, and with nothing
    // unlocked at all the order is still egg_rice.
    const Row rows[] = {
        {"regular", {"egg_rice", "noodles"}, {"egg_rice", "noodles"}, ""},
        {"regular", {"noodles", "soup"}, {"noodles"}, ""},
        {"fixed", {"egg_rice"}, {"secret"}, ""},          // a fixed dish need not be unlocked
        {"ghostfix", {"noodles"}, {"noodles"}, ""},       // a fixed dish the catalogue lacks
        {"picky", {"egg_rice"}, {"egg_rice"}, "不要葱"},  // the wish wins over the note
        {"office", {"noodles"}, {"noodles"}, "要快"},
        {"locked", {"egg_rice", "noodles"}, {"egg_rice", "noodles"}, ""},   // none of its own unlocked
        {"locked", {}, {"egg_rice"}, ""},
    };
    for (const Row& row : rows) {
        Day d;
        d.st.unlocked = row.unlocked;
        std::set<std::string> seen;
        // Forty orders make it practically certain that each of two possible dishes is seen, which
        // the comparison of whole sets below needs.
        for (int i = 0; i < 40; ++i) {
            Record order = d.flow.make_order(row.customer, d.data.customer(row.customer));
            std::string id = rec::text(order, "dish_id");
            seen.insert(id);
            EXPECT_EQ(rec::text(order, "customer_id"), row.customer);
            EXPECT_EQ(rec::text(order, "note"), row.note) << row.customer;
            EXPECT_EQ(rec::text(order, "dish_name"), d.data.dish_name(id));
            // The order carries the dish's full record beside its id and name.
            EXPECT_EQ(rec::object(order, "dish"), d.data.dish(id));
        }
        // Equality checks both directions: no dish outside the set was ordered, and each dish in
        // it was.
        EXPECT_EQ(seen, row.dishes) << row.customer;
    }
}

// Only dishes the kitchen can make are ordered: an unlocked id the catalogue lacks
// (a level naming no dish) would leave the basket empty and the day stuck.
TEST(DayFlowOrder, OnlyDishesTheKitchenCanMakeAreOrdered) {
    const struct {
        std::vector<std::string> unlocked;
        std::set<std::string> ordered;
    } rows[] = {
        {{"ghost_dish", "nameless"}, {"nameless"}},
        {{"ghost_dish"}, {"egg_rice"}},            // nothing cookable: the catalogue's first dish
        {{"no_such_unlock_dishes"}, {"egg_rice"}},
    };
    for (const auto& row : rows) {
        Day d;
        d.st.unlocked = row.unlocked;
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            // "locked" has none of its own dishes unlocked, so it chooses from the unlocked list
            // itself, which is where an id without a dish could get through.
            Record order = d.flow.make_order("locked", d.data.customer("locked"));
            seen.insert(rec::text(order, "dish_id"));
            EXPECT_FALSE(rec::is_empty(rec::object(order, "dish")));
        }
        EXPECT_EQ(seen, row.ordered) << row.unlocked.front();
    }
}

// ---------------------------------------------------------------- lines

TEST(DayFlowDialogue, ANewGamesFirstCustomerAndTheTalkativeOnesAlwaysSpeak) {
    struct Row {
        const char* customer;
        rec::Whole served_total;
    };
    // The regular speaks only because nobody has been served yet. The other three have 40 served
    // behind them, so that rule can't be what makes them speak.
    const Row rows[] = {{"regular", 0}, {"blogger", 40}, {"mystery", 40}, {"linxiaoman", 40}};
    for (const Row& row : rows) {
        Day d;
        d.st.served_total = row.served_total;
        for (int i = 0; i < 30; ++i) {
            // A picked line is remembered as recent and then passed over. Without clearing the
            // list, thirty calls would run out of lines and return nothing.
            d.st.recent_dialogues.clear();
            EXPECT_FALSE(rec::is_empty(d.flow.pick_dialogue(row.customer))) << row.customer;
            EXPECT_EQ(d.flow.missed_dialogue_streak, 0);
        }
    }
}

TEST(DayFlowDialogue, NeverThreeSilentCustomersInARow) {
    Day d;
    // Past the first customer, so the rule that a new game's first one speaks doesn't apply.
    d.st.served_total = 10;
    int silent_run = 0, longest = 0, silent = 0;
    for (int i = 0; i < 400; ++i) {
        d.st.recent_dialogues.clear();
        Record line = d.flow.pick_dialogue("regular");
        if (rec::is_empty(line)) {
            ++silent;
            // The run is raised before it is compared, so the current silence counts. The flow's
            // own streak must agree with it each time.
            longest = std::max(longest, ++silent_run);
            EXPECT_EQ(d.flow.missed_dialogue_streak, silent_run);
        } else {
            silent_run = 0;
            // Picking a line also stores its id as the newest recent one.
            EXPECT_EQ(d.st.recent_dialogues.back(), rec::text(line, "id"));
        }
    }
    // Exactly two, not at most two: pairs of silences do happen, and the customer after one is
    // made to speak.
    EXPECT_EQ(longest, 2);
    // Allows roughly 68 to 132 silent customers of the 400.
    EXPECT_NEAR(silent / 400.0, 0.25, 0.08);
}

TEST(DayFlowDialogue, ARecentGroupIsPassedOverUnlessNothingElseIsLeft) {
    struct Row {
        std::vector<std::string> recent;
        std::set<std::string> allowed;
    };
    // A line is passed over if it, or another of its group, is recent. After rain_a that leaves
    // only plain. Once plain is recent too, the group rule is dropped but the line's own id still
    // counts, so rain_b is allowed and rain_a isn't.
    const Row rows[] = {
        {{"rain_a"}, {"plain"}},                       // rain_b shares the weather group
        {{"plain"}, {"rain_a", "rain_b"}},
        {{"rain_a", "plain"}, {"rain_b"}},             // the group rule yields
        {{}, {"rain_a", "rain_b", "plain"}},
    };
    for (const Row& row : rows) {
        Day d;
        std::set<std::string> seen;
        for (int i = 0; i < 60; ++i) {
            // Set again before each call, because the pick itself adds to the list.
            d.st.recent_dialogues = row.recent;
            d.flow.missed_dialogue_streak = 2;   // forced, so every call picks
            seen.insert(rec::text(d.flow.pick_dialogue("regular"), "id"));
        }
        EXPECT_EQ(seen, row.allowed);
    }
}

TEST(DayFlowDialogue, NoLineLeftMakesEvenAForcedCustomerSilent) {
    Day d;
    // Both reasons to speak are present, a talkative customer and two silences before it, yet with
    // these ids recent there is no line to give. The silence is counted as usual, taking the
    // streak from 2 to 3.
    d.st.recent_dialogues = {"rain_a", "rain_b", "plain", "blog_1"};
    d.flow.missed_dialogue_streak = 2;
    EXPECT_TRUE(rec::is_empty(d.flow.pick_dialogue("blogger")));
    EXPECT_EQ(d.flow.missed_dialogue_streak, 3);
}

// ---------------------------------------------------------------- serving and closing

TEST(DayFlowServe, TheDishPaysAndAnImpatientCustomerLosesOnlyTheTip) {
    struct Row {
        double patience;
        bool tip_kept;
    };
    // Zero patience already counts as waiting too long; the tip needs some patience left.
    for (const Row& row : {Row{0.5, true}, Row{0.0, false}, Row{-0.1, false}}) {
        Day d;
        // With nobody served yet the customer is sure to speak, so a reply, and with it a tip, is
        // possible in each row.
        d.st.served_total = 0;
        d.flow.day_sequence = {"office"};
        d.flow.next_customer();
        ASSERT_TRUE(d.flow.dialogue_triggered);
        d.flow.dialogue_correct = true;   // a right reply earns a tip
        const rec::Whole coins = d.st.coins;
        Record pay = d.flow.serve({{"quality", "perfect"}, {"added", Record::array()}}, row.patience);
        EXPECT_FALSE(d.flow.has_customer()) << "the slot is free at once";
        EXPECT_FALSE(rec::is_empty(d.flow.current_order)) << "the order stays until the next arrival";
        EXPECT_EQ(rec::text(pay, "note_penalty", ""), row.tip_kept ? "" : "等太久了，小费没了") << row.patience;
        if (row.tip_kept) {
            EXPECT_GT(rec::whole(pay, "tip"), 0);
        } else {
            EXPECT_EQ(rec::whole(pay, "tip"), 0);
            // Losing the tip leaves the price untouched, so the total comes down to the price
            // alone.
            EXPECT_EQ(rec::whole(pay, "total"), rec::whole(pay, "price"));
        }
        EXPECT_EQ(d.st.served_today, 1);
        EXPECT_EQ(d.st.coins, coins + 10 * rec::whole(pay, "total")) << "the booking is the one paid";
    }
}

TEST(DayFlowClose, TheReportHoldsTheDaysAccountAndTheShopOnlyRefreshesTheUpgradeLine) {
    Day d;
    // A customer is still there when the day closes, which shows that closing clears both the slot
    // and the order.
    d.flow.day_sequence = {"office"};
    d.flow.next_customer();
    d.st.day_revenue = 90;
    d.st.day_tips = 12;
    d.st.day_cost = 30;
    d.st.served_today = 1;
    // Kept as a separate record, so it can be compared with the report the flow stores for itself.
    const Record report = d.flow.close_day();
    EXPECT_FALSE(d.flow.has_customer());
    EXPECT_TRUE(rec::is_empty(d.flow.current_order));
    EXPECT_EQ(report, d.flow.last_report);
    EXPECT_EQ(rec::text(report, "date_text"), "今日账本 · 小摊");
    EXPECT_EQ(rec::whole(report, "day"), 1);
    EXPECT_EQ(rec::whole(report, "rent"), 10);
    // The account is revenue and tips less cost, rent and salary: 62 before the salary is taken
    // off.
    EXPECT_EQ(rec::whole(report, "net"), 90 + 12 - 30 - 10 - rec::whole(report, "salary"));
    EXPECT_EQ(rec::whole(rec::object(report, "records"), "best_day_revenue"), d.st.records["best_day_revenue"]);

    // Both figures change after closing, but only the reputation may reach the report. Clearing
    // the revenue would show up at once if the refresh worked out the whole account again.
    d.st.rep += 7;
    d.st.day_revenue = 0;
    d.flow.refresh_report();
    EXPECT_EQ(rec::whole(d.flow.last_report, "rep"), d.st.rep);
    EXPECT_EQ(rec::whole(d.flow.last_report, "revenue"), 90) << "the day's account stays as it was closed";

    // nothing closed yet: nothing to refresh
    Day fresh;
    fresh.flow.refresh_report();
    EXPECT_TRUE(rec::is_empty(fresh.flow.last_report));
}
