/*
 * Checks how staff, equipment and day events change the rules a GameState applies. The tests load
 * a named data set through Rules, write level, coins or team straight into the state, call the
 * method under test and compare the returned Record and what is left in the state. Staff, room
 * equipment and the day's event all end in day_effects, which the customer count, tip, cost, rent
 * and patience then read. A team written by hand therefore needs a set_day_event call before its
 * effects show, while hire_staff, buy_equipment and apply_save_dict refresh them themselves.
 */
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "support/rules_fixture.h"

namespace {

using Strings = std::vector<std::string>;

using test_support::cooked;
using test_support::Rules;

// The refusal has no cost key. Reading "cost" from it gives 0, which lets the equipment table use
// one coin check for bought and refused rows alike.
Record refused(const char* reason) { return Record{{"ok", false}, {"reason", reason}}; }

// ---- staff ----

TEST(HireStaff, ChecksInOrderAndChangesNothingWhenRefused) {
    // Several rows break two conditions at once to fix which reason wins: a low level is reported
    // before a full team of two, and both a repeated hire and a full team are reported before
    // short coins. An unknown id gets the same answer as a repeated hire. The price check accepts
    // equality: taozi costs 80, so 79 coins are refused and 80 are enough.
    const struct {
        const char* name;
        rec::Whole level, coins;
        Strings hired;
        const char* id;
        Record expected;
    } cases[] = {
        {"waiter at level 2", 2, 150, {}, "xiaochen", Record{{"ok", true}, {"name", "小陈"}, {"cost", 100}}},
        {"waiter at level 1", 1, 9999, {}, "xiaochen", refused("等级不够")},
        {"already hired beats short coins", 2, 10, {"xiaochen"}, "xiaochen", refused("已雇佣")},
        {"unknown id", 5, 9999, {}, "ghost", refused("已雇佣")},
        {"two people already", 5, 9999, {"xiaochen", "taozi"}, "laowang", refused("员工位置已满")},
        {"level beats a full team", 2, 9999, {"xiaochen", "taozi"}, "chef_gao", refused("等级不够")},
        {"full team beats short coins", 5, 0, {"xiaochen", "taozi"}, "laowang", refused("员工位置已满")},
        {"one coin short", 1, 79, {}, "taozi", refused("金币不够")},
        {"exactly enough, default unlock level", 1, 80, {"laowang"}, "taozi",
         Record{{"ok", true}, {"name", "桃子"}, {"cost", 80}}},
        {"no name reads as the id", 1, 50, {}, "laowang", Record{{"ok", true}, {"name", "laowang"}, {"cost", 50}}},
    };
    for (const auto& c : cases) {
        // A new state for each row, since a successful hire changes both the team and the coins.
        Rules r("rules_basic");
        GameState& gs = r.state;
        gs.level = c.level;
        gs.coins = c.coins;
        // Writing the team directly skips the checks, so a row can start from a team that its
        // level or coins would not have allowed.
        gs.hired_staff = c.hired;

        EXPECT_EQ(gs.hire_staff(c.id), c.expected) << c.name;
        if (rec::flag(c.expected, "ok")) {
            // The new id must come last, after the people already there: laowang plus taozi gives
            // laowang, taozi, and 80 coins less the cost of 80 leaves 0.
            Strings after = c.hired;
            after.push_back(c.id);
            EXPECT_EQ(gs.hired_staff, after) << c.name;
            EXPECT_EQ(gs.coins, c.coins - rec::whole(c.expected, "cost")) << c.name;
        } else {
            // A refusal must not take the coins or touch the team, whichever check caused it.
            EXPECT_EQ(gs.hired_staff, c.hired) << c.name;
            EXPECT_EQ(gs.coins, c.coins) << c.name;
        }
    }
}

TEST(HireStaff, HiredWaiterServesAndDrawsWages) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    gs.level = 2;
    gs.coins = 150;
    EXPECT_FALSE(gs.has_role("waiter"));
    // The rest only means something once the hire went through, so a refusal ends the test here.
    ASSERT_EQ(gs.hire_staff("xiaochen")["ok"], true);
    EXPECT_TRUE(gs.has_staff("xiaochen"));
    EXPECT_TRUE(gs.has_role("waiter"));
    // The wage is a separate number from the hiring price, which was 100 and has already been paid
    // out of the 150 coins.
    EXPECT_EQ(gs.salary_total(), 20);
    EXPECT_EQ(gs.staff_names(), Strings{"小陈"});
}

TEST(StaffQueries, PeopleWithoutRecordsHaveNoRoleNameOrWage) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    // hire_staff refuses an id the data does not know, so ghost has to be put into the team by
    // hand. A loaded save can bring such an id in as well.
    gs.hired_staff = {"taozi", "ghost", "laowang"};
    // Being in the team depends on the id alone, not on whether a staff record exists for it.
    EXPECT_TRUE(gs.has_staff("ghost"));
    EXPECT_FALSE(gs.has_staff("xiaochen"));
    EXPECT_TRUE(gs.has_role("cook"));
    EXPECT_TRUE(gs.has_role("cleaner"));
    EXPECT_FALSE(gs.has_role("waiter"));
    EXPECT_FALSE(gs.has_role(""));  // ghost's role is not "" but absent
    // Names keep the order of the team. The id stands in both for a person without a record
    // (ghost) and for a record without a name (laowang).
    EXPECT_EQ(gs.staff_names(), (Strings{"桃子", "ghost", "laowang"}));
    // The 25 is drawn by taozi and laowang together; ghost adds nothing and does not upset the
    // sum.
    EXPECT_EQ(gs.salary_total(), 25);
}

// ---- equipment ----

TEST(Equipment, NextLevelIsFoundByItsLevelKey) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    EXPECT_EQ(gs.equipment_level("stove"), 1);
    EXPECT_EQ(gs.equipment_level("fridge"), 1);  // absent ids are at level 1
    EXPECT_EQ(gs.equipment_next("stove")["desc"], "双眼灶");  // listed after level 3 in the file
    gs.equipment["stove"] = 2;
    EXPECT_EQ(gs.equipment_next("stove")["desc"], "猛火灶");
    gs.equipment["stove"] = 3;
    // An empty record means there is nothing further to buy. It is the answer at the top level and
    // also for an id without any data, as with the oven below.
    EXPECT_TRUE(rec::is_empty(gs.equipment_next("stove")));
    // The fridge was never entered in the map, so it counts as level 1 and the price found is that
    // of level 2.
    EXPECT_EQ(gs.equipment_next("fridge")["cost"], 60);
    EXPECT_TRUE(rec::is_empty(gs.equipment_next("oven")));
}

TEST(Equipment, BuyingTable) {
    // The price is that of the next level: a stove at 1 with 200 coins pays 150 and keeps 50. A
    // missing next level is reported before short coins, and an unknown id is treated as if it
    // were at the top. level_after is checked in refused rows too, so a refusal must leave the
    // level alone.
    const struct {
        const char* name;
        const char* id;
        rec::Whole level_before, coins;
        Record expected;
        rec::Whole level_after;
        // Both values belong to the stove's level after the call, not to the item bought. Level 2
        // gives 0.85 and 0.04, level 3 gives 0.7 and 0.08, and a fridge purchase leaves the
        // neutral 1.0 and 0.0.
        double heat, zone;
    } cases[] = {
        {"stove 1 to 2", "stove", 1, 200, Record{{"ok", true}, {"cost", 150}, {"desc", "双眼灶"}}, 2, 0.85, 0.04},
        {"stove 2 to 3, every coin", "stove", 2, 400, Record{{"ok", true}, {"cost", 400}, {"desc", "猛火灶"}}, 3, 0.7, 0.08},
        {"stove at the top", "stove", 3, 9999, refused("已满级"), 3, 0.7, 0.08},
        {"top beats short coins", "stove", 3, 0, refused("已满级"), 3, 0.7, 0.08},
        {"one coin short", "stove", 1, 149, refused("金币不够"), 1, 1.0, 0.0},
        {"fridge has no effect", "fridge", 1, 60, Record{{"ok", true}, {"cost", 60}, {"desc", ""}}, 2, 1.0, 0.0},
        {"fridge at the top", "fridge", 2, 9999, refused("已满级"), 2, 1.0, 0.0},
        {"no such equipment", "oven", 1, 9999, refused("已满级"), 1, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        Rules r("rules_basic");
        GameState& gs = r.state;
        gs.coins = c.coins;
        // The oven stays out of the map, so its row tests an id that has neither data nor a stored
        // level.
        if (std::string(c.id) != "oven") gs.equipment[c.id] = c.level_before;

        EXPECT_EQ(gs.buy_equipment(c.id), c.expected) << c.name;
        EXPECT_EQ(gs.equipment_level(c.id), c.level_after) << c.name;
        EXPECT_EQ(gs.coins, c.coins - rec::whole(c.expected, "cost")) << c.name;
        EXPECT_DOUBLE_EQ(gs.heat_time_mult(), c.heat) << c.name;
        EXPECT_DOUBLE_EQ(gs.zone_bonus(), c.zone) << c.name;
    }
}

TEST(Equipment, StoveLevelWithoutEntryIsNeutral) {
    Rules r("rules_basic");
    // One level below the list and two above it. WHOLE_MAX is the hard case, because looking for a
    // following level must not overflow there.
    for (rec::Whole lv : {rec::Whole{0}, rec::Whole{4}, rec::WHOLE_MAX}) {
        r.state.equipment["stove"] = lv;
        EXPECT_EQ(r.state.heat_time_mult(), 1.0) << lv;
        EXPECT_EQ(r.state.zone_bonus(), 0.0) << lv;
        // Level 0 is left out because it does have a next level, which is checked after the loop.
        if (lv > 3) {
            EXPECT_TRUE(rec::is_empty(r.state.equipment_next("stove"))) << lv;
        }
    }
    r.state.equipment["stove"] = 0;  // only a save can say so; level 1 is then still to buy
    EXPECT_EQ(r.state.equipment_next("stove")["desc"], "旧煤气灶");
    // With no data at all the same neutral values apply, and a purchase is answered as if the
    // stove were at its top.
    Rules bare("rules_no_data");
    EXPECT_EQ(bare.state.heat_time_mult(), 1.0);
    EXPECT_EQ(bare.state.zone_bonus(), 0.0);
    EXPECT_EQ(bare.state.buy_equipment("stove"), refused("已满级"));
}

// ---- the rival's day events ----

std::map<std::string, int> draw_ids(GameState& gs, int draws) {
    std::map<std::string, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[rec::text(gs.pick_day_event(), "id", "<none>")];
    return counts;
}

// Which events a level may draw, and how evenly: the first level is kept away from harm
// (rain's fewer customers, price_war's tips 0.8, pork_up's cost 1.5; egg_up's cost of exactly
// 1.05 and gossip's reputation and rent do not count as harm) unless every event harms; later
// levels draw the whole pool up to their level; the file's text element is never an event.
TEST(DayEvents, EachLevelDrawsItsPoolEvenly) {
    const struct {
        const char* fixture;
        int level;
        int draws;
        std::vector<const char*> drawn;   // each about draws / drawn.size() times
        // With 3000 draws over three ids the mean is 1000 and the deviation √(3000 × 1/3 × 2/3) ≈
        // 25.8, so 130 is about five of them. A row with another number of draws or ids needs its
        // tolerance worked out again.
        int tolerance;                    // about five standard deviations
    } cases[] = {
        {"rules_basic", 1, 3000, {"calm", "egg_up", "gossip"}, 130},
        {"rules_basic", 2, 3000, {"calm", "rain", "price_war", "pork_up", "egg_up", "gossip"}, 100},
        {"rules_basic", 3, 3000, {"calm", "rain", "price_war", "pork_up", "egg_up", "gossip", "inspection"}, 100},
        {"rules_events_harmful", 1, 2000, {"rain", "price_war", "pork_up"}, 120},
    };
    for (const auto& c : cases) {
        Rules r(c.fixture);
        r.state.level = c.level;
        const auto counts = draw_ids(r.state, c.draws);
        const std::string name = std::string(c.fixture) + " Lv." + std::to_string(c.level);
        EXPECT_EQ(counts.size(), c.drawn.size()) << name << ": nothing else is drawn, no empty draw either";
        for (const char* id : c.drawn) {
            const auto it = counts.find(id);
            // Stops before a missing id's end iterator is dereferenced below.
            ASSERT_NE(it, counts.end()) << name << ": " << id;
            // The integer division drops less than one draw (3000 / 7 gives 428), which is nothing
            // against the tolerance.
            EXPECT_NEAR(it->second, c.draws / static_cast<int>(c.drawn.size()), c.tolerance) << name << ": " << id;
        }
    }
}

TEST(DayEvents, WeightsBelowOneCountAsOne) {
    Rules r("rules_events_weights");
    r.state.level = 1;
    // 2800 draws over 14 units of weight make 200 a unit, so weights 1, 2 and 10 expect 200, 400
    // and 2000.
    constexpr int kDraws = 2800;
    const auto counts = draw_ids(r.state, kDraws);
    // weights 1 (from 0), 1 (from -5), 2 and 10 (absent): 14 in all; "late" needs level 4
    EXPECT_EQ(counts.size(), 4u);
    EXPECT_NEAR(counts.at("zero"), 200, 70);
    EXPECT_NEAR(counts.at("negative"), 200, 70);
    EXPECT_NEAR(counts.at("two"), 400, 90);
    EXPECT_NEAR(counts.at("default"), 2000, 120);
}

TEST(DayEvents, RollWalksThePoolInFileOrder) {
    Rules r("rules_events_weights");
    // Level 4 adds "late", whose weight of 50 lifts the total from 14 to 64.
    r.state.level = 4;
    r.state.rng.seed(77);
    // A second generator with the same seed foretells each roll, as long as both are asked for the
    // same range equally often.
    Rng mirror(77);
    // running sums of the pool's weights 1, 1, 2, 10, 50
    const std::vector<std::pair<rec::Whole, const char*>> bounds{
        {1, "zero"}, {2, "negative"}, {4, "two"}, {14, "default"}, {64, "late"}};
    for (int i = 0; i < 300; ++i) {
        // pick_day_event has to take exactly one roll from 1 to 64. An additional draw inside it
        // would put the two generators out of step for all later rounds.
        const rec::Whole roll = mirror.randi_range(1, 64);
        const char* expected = "";
        // The first bound not below the roll wins: 3 and 4 give "two", 5 to 14 give "default", 15
        // and up give "late".
        for (const auto& [bound, id] : bounds) {
            if (roll <= bound) {
                expected = id;
                break;
            }
        }
        ASSERT_EQ(rec::text(r.state.pick_day_event(), "id"), expected) << "draw " << i << " roll " << roll;
    }
}

TEST(DayEvents, EmptyPoolGivesNoEvent) {
    Rules bare("rules_no_data");
    // The result is an empty object rather than null, both without data and when the level rules
    // every event out.
    EXPECT_EQ(bare.state.pick_day_event(), Record::object());
    Rules r("rules_basic");
    r.state.level = 0;  // every event asks for level 1 at least
    EXPECT_EQ(r.state.pick_day_event(), Record::object());
}

// Puts the effects into a tuple of copies so that one comparison covers them all; the doubles must
// match exactly. A new field in DayEffects has to be added here, or these tests will not notice
// it.
auto effects_of(const DayEffects& e) {
    return std::make_tuple(e.customer_delta, e.tips_mult, e.cost_mult, e.rep_delta, e.rent_delta, e.patience_mult,
                           e.precut);
}

TEST(DayEvents, SetDayEventReadsEveryEffect) {
    const DayEffects neutral{};
    const struct {
        const char* name;
        Record event;
        // Null stands for "stored just as given", unknown keys such as mood included. Only the
        // non-record row names a value, since an empty object is stored in its place.
        Record stored;
        // Whole numbers are cut towards zero: −2.7 gives −2, where rounding down would give −3. A
        // value of the wrong type falls back to its neutral one, and the number 1 does not pass
        // for true.
        DayEffects expected;
    } cases[] = {
        {"all five", Record{{"id", "x"}, {"effects", {{"customer_delta", 1}, {"tips_mult", 1.2}, {"cost_mult", 0.9},
                                                       {"rep_delta", -2}, {"rent_delta", 3}, {"mood", 5}}}},
         Record(), DayEffects{1, 1.2, 0.9, -2, 3}},
        {"patience and cut steps", Record{{"effects", {{"patience_mult", 0.75}, {"precut", true}}}}, Record(),
         DayEffects{0, 1.0, 1.0, 0, 0, 0.75, true}},
        {"precut must be a flag", Record{{"effects", {{"precut", 1}}}}, Record(), neutral},
        {"fractional whole numbers truncate", Record{{"effects", {{"customer_delta", -2.7}, {"rent_delta", 4.9}}}},
         Record(), DayEffects{-2, 1.0, 1.0, 0, 4}},
        {"wrong-typed effects are neutral",
         Record{{"effects", {{"customer_delta", "many"}, {"tips_mult", Record::array()}, {"cost_mult", nullptr}}}},
         Record(), neutral},
        {"effects that are no object", Record{{"title", "怪事"}, {"effects", 3}}, Record(), neutral},
        {"empty record clears", Record::object(), Record(), neutral},
        {"a non-record clears", Record("暴雨"), Record::object(), neutral},
    };
    for (const auto& c : cases) {
        Rules r("rules_basic");
        // An earlier event with a tip factor of 3.0 comes first, so a neutral result shows that
        // the old effects were replaced and not kept or multiplied on.
        r.state.set_day_event(Record{{"title", "前一天"}, {"effects", {{"tips_mult", 3.0}}}});
        r.state.set_day_event(c.event);
        EXPECT_EQ(r.state.day_event, c.stored.is_null() ? c.event : c.stored) << c.name;
        EXPECT_EQ(effects_of(r.state.day_effects), effects_of(c.expected)) << c.name;
    }
}

TEST(DayEvents, FewerCustomersFromTheDayEventWithinTheClamps) {
    Rules r("rules_basic");
    const Record rain{{"id", "rain"}, {"effects", {{"customer_delta", -2}}}};
    r.state.set_day_event(rain);
    EXPECT_EQ(effects_of(r.state.day_effects), effects_of(DayEffects{-2, 1.0, 1.0, 0, 0}));
    // The level is read when today_target is called, so changing it after set_day_event is enough.
    r.state.level = 1;
    EXPECT_EQ(r.state.today_target(), 4);
    r.state.level = 4;  // 5 a day, and never fewer than 3
    EXPECT_EQ(r.state.today_target(), 3);
}

// ---- what each role does ----

// Older records carry only a role; its defaults are the role's work. An `effects` object
// replaces them key by key, a mistyped key keeps the default.
TEST(StaffEffects, EachPersonBringsTheRoleDefaultsOrTheirOwnEffects) {
    const DayEffects neutral{};
    const struct {
        const char* id;
        DayEffects expected;
    } cases[] = {
        {"xiaochen", neutral},                                 // the waiter carries dishes instead
        {"ajie", DayEffects{0, 1.0, 1.0, 0, 0, 1.0, true}},    // prep cuts
        {"zhoujie", DayEffects{0, 1.5, 1.0, 0, 0, 1.0, false}},  // cashier: tips
        {"abu", DayEffects{2, 1.0, 1.0, 0, 0, 1.3, false}},    // singer: crowd and patience
        {"star", DayEffects{3, 1.0, 1.0, 0, 0, 1.5, false}},
        {"teller", DayEffects{0, 1.5, 1.0, 1, 0, 1.0, false}},
        {"lazy_prep", neutral},
        {"uncle", DayEffects{0, 1.1, 0.9, 0, -5, 1.0, true}},
        {"odd", DayEffects{0, 1.0, 1.0, 0, 0, 1.0, true}},     // effects that are no object
    };
    // staff_effects works from the record it is given, so nobody has to be hired and one fixture
    // serves all rows.
    Rules r("rules_staff_roles");
    for (const auto& c : cases) {
        EXPECT_EQ(effects_of(r.state.staff_effects(r.data.staff(c.id))), effects_of(c.expected)) << c.id;
    }
    // No record means no effect, which keeps an unknown id in the team harmless to the sums.
    EXPECT_EQ(effects_of(r.state.staff_effects(rec::none())), effects_of(neutral));
}

// The hired people's effects join the day event's in the same modifiers, so the customer
// count, the tip, the cost and the rent take them without knowing who brought them.
TEST(StaffEffects, HiredStaffJoinTheDayEventInTheRules) {
    Rules r("rules_staff_roles");
    GameState& gs = r.state;
    gs.hired_staff = {"zhoujie", "star"};
    gs.set_day_event(Record{{"effects", {{"customer_delta", -2}, {"tips_mult", 0.5}, {"patience_mult", 0.5}}}});
    // Deltas add up and factors multiply: customers −2 + 3 = 1, tips 0.5 × 1.5 = 0.75, patience
    // 0.5 × 1.5 = 0.75.
    EXPECT_EQ(effects_of(gs.day_effects), effects_of(DayEffects{1, 0.75, 1.0, 0, 0, 0.75, false}));
    EXPECT_EQ(gs.today_target(), 7);  // the built-in level's 6, +3 −2

    // price 100, cooked "ok", no line: 100 × 0.1 × 0.75 × 0.8 = 6 (4 without the cashier)
    const Record dish{{"price", 100}, {"cost", 10}};
    EXPECT_EQ(gs.compute_payment(dish, Record::object(), false, false, cooked("ok"))["tip"], 6);
    EXPECT_DOUBLE_EQ(gs.customer_patience(Record{{"patience", 40.0}}), 30.0);
    EXPECT_DOUBLE_EQ(gs.customer_patience(Record::object()), 33.75);  // 45 s by default

    // The modifiers are built anew from the current team, so nothing of zhoujie and star may
    // remain after the next call.
    gs.hired_staff = {"uncle"};
    gs.set_day_event(Record{{"effects", {{"cost_mult", 2.0}, {"rent_delta", 3}}}});
    // 10 × 2.0 from the event × 0.9 from uncle = 18.
    EXPECT_EQ(gs.compute_payment(dish, Record::object(), false, false, cooked("ok"))["cost"], 18);
    gs.coins = 100;
    EXPECT_EQ(gs.settle_day_fixed()["rent"], 3);  // 5 of the built-in level, +3 −5
}

TEST(StaffEffects, PrepHasTheCutsOfEveryDishDone) {
    const Record three_cuts{{"cut_clicks", 3}};
    const Record no_cuts = Record::object();
    const Record broken{{"cut_clicks", -2}};
    Rules r("rules_staff_roles");
    GameState& gs = r.state;
    EXPECT_EQ(gs.prepared_cuts(three_cuts), 0);
    gs.hired_staff = {"ajie"};
    // Even an event without effects is needed here, because this call brings ajie's cutting into
    // day_effects.
    gs.set_day_event(Record::object());
    EXPECT_EQ(gs.prepared_cuts(three_cuts), 3);
    EXPECT_EQ(gs.prepared_cuts(no_cuts), 0);
    // A negative number of clicks counts as none, so the result never drops below 0.
    EXPECT_EQ(gs.prepared_cuts(broken), 0);
    // lazy_prep has neutral effects, so trading ajie for this person must take the finished cuts
    // away again.
    gs.hired_staff = {"lazy_prep"};
    gs.set_day_event(Record::object());
    EXPECT_EQ(gs.prepared_cuts(three_cuts), 0);
}

// A hire in the middle of a day works from the next order; the day's customers are
// already drawn, so the singer's extra guests come with the next day.
TEST(StaffEffects, AHireWorksAtOnceButTheExtraGuestsComeTomorrow) {
    Rules r("rules_staff_roles");
    GameState& gs = r.state;
    gs.coins = 1000;
    gs.set_day_event(Record{{"effects", {{"customer_delta", 1}, {"tips_mult", 2.0}}}});
    ASSERT_EQ(gs.today_target(), 7);
    ASSERT_EQ(gs.hire_staff("abu")["ok"], true);
    ASSERT_EQ(gs.hire_staff("zhoujie")["ok"], true);
    // abu would bring two more guests, yet the count stays at 6 + 1 until the next set_day_event.
    EXPECT_EQ(gs.today_target(), 7);
    // The event's 2.0 times zhoujie's 1.5, in force without a new day.
    EXPECT_DOUBLE_EQ(gs.day_effects.tips_mult, 3.0);
    EXPECT_DOUBLE_EQ(gs.customer_patience(Record{{"patience", 10.0}}), 13.0);

    // The old event goes and the held-back guests arrive: 6 + 2 = 8, with zhoujie's 1.5 alone left
    // on the tips.
    gs.set_day_event(Record::object());
    EXPECT_EQ(gs.today_target(), 8);
    EXPECT_DOUBLE_EQ(gs.day_effects.tips_mult, 1.5);

    // a refused hire changes no effect
    gs.coins = 0;
    gs.level = 1;
    // The tuple holds copies, so it keeps the old values even if the call below were to change
    // day_effects.
    const auto before = effects_of(gs.day_effects);
    EXPECT_EQ(gs.hire_staff("ajie")["ok"], false);
    EXPECT_EQ(effects_of(gs.day_effects), before);
}

// Loading a game and starting a new one both reset the day; the staff who stay work on.
TEST(StaffEffects, LoadedStaffWorkAndANewGameHasNone) {
    Rules r("rules_staff_roles");
    GameState& gs = r.state;
    ASSERT_TRUE(gs.apply_save_dict(Record{{"version", 2}, {"hired_staff", {"ajie", "zhoujie", "ghost"}}}));
    // Loading works the effects out without a set_day_event call. ajie's cuts survive beside
    // zhoujie, who has none, and ghost adds nothing.
    EXPECT_EQ(effects_of(gs.day_effects), effects_of(DayEffects{0, 1.5, 1.0, 0, 0, 1.0, true}));
    gs.new_game();
    EXPECT_EQ(effects_of(gs.day_effects), effects_of(DayEffects{}));
}

}  // namespace

// What is bought for the room works on every day from the purchase on, under the day's
// event and after a save is applied; it waits for its unlock level like a hire.
TEST(Equipment, ThingsForTheRoomWorkEveryDay) {
    Rules r("rules_decor");
    GameState& gs = r.state;
    gs.coins = 1000;
    // With 1000 coins in hand, money cannot be the reason for the refusal.
    EXPECT_EQ(rec::text(gs.buy_equipment("lantern"), "reason"), "等级不够");
    gs.level = 3;
    ASSERT_TRUE(rec::flag(gs.buy_equipment("lantern"), "ok"));
    EXPECT_DOUBLE_EQ(gs.day_effects.tips_mult, 1.25) << "from the next order on";
    EXPECT_EQ(gs.coins, 950);

    gs.set_day_event(Record{{"effects", {{"tips_mult", 0.8}}}});
    // Event and equipment multiply, as event and staff do.
    EXPECT_DOUBLE_EQ(gs.day_effects.tips_mult, 0.8 * 1.25);
    ASSERT_TRUE(rec::flag(gs.buy_equipment("lantern"), "ok"));
    EXPECT_EQ(gs.day_effects.customer_delta, 0) << "today's arrivals are drawn already";
    gs.set_day_event(rec::none());
    // 1.5 is the second level's own factor; stacking it on the first would give 1.25 × 1.5 =
    // 1.875.
    EXPECT_DOUBLE_EQ(gs.day_effects.tips_mult, 1.5) << "a level's effects replace the one below";
    EXPECT_EQ(gs.day_effects.customer_delta, 1);
    EXPECT_EQ(rec::text(gs.buy_equipment("lantern"), "reason"), "已满级");

    // Saved before new_game, which wipes the purchases; the load then has to restore both the
    // level and its effect.
    const Record saved = gs.to_save_dict();
    gs.new_game();
    EXPECT_DOUBLE_EQ(gs.day_effects.tips_mult, 1.0);
    ASSERT_TRUE(gs.apply_save_dict(saved));
    EXPECT_DOUBLE_EQ(gs.day_effects.tips_mult, 1.5);
    gs.equipment["stove"] = 2;
    gs.set_day_event(rec::none());
    EXPECT_DOUBLE_EQ(gs.day_effects.tips_mult, 1.5) << "the stove's levels carry no day effects";
}
