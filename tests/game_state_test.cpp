/*
 * Checks the rules that run under the game's screens: random draws, the reset for a new game,
 * daily customer targets, dish unlocks, chapter ids and level-ups. Most tests build a Rules over a
 * named fixture, write fields of its state directly, call one method and compare the result
 * exactly. The rules_basic fixture supplies a short level table, while rules_no_data supplies none
 * and so brings out the built-in fallbacks. Tests that loop over a table of cases share one state
 * between rows, so a row sets again whatever the method under test depends on.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "support/rules_fixture.h"

namespace {

using Strings = std::vector<std::string>;

using test_support::Rules;

// ---- the generator ----

TEST(Rng, SameSeedGivesSameSequenceAndOtherSeedsDiffer) {
    // Seeds 42 and 43 are neighbours on purpose: even a difference of one must give another
    // sequence.
    Rng a(42), b(42), c(43);
    std::vector<std::int64_t> from_a, from_b, from_c;
    for (int i = 0; i < 50; ++i) {
        from_a.push_back(a.randi_range(1, 1000));
        from_b.push_back(b.randi_range(1, 1000));
        from_c.push_back(c.randi_range(1, 1000));
    }
    EXPECT_EQ(from_a, from_b);
    EXPECT_NE(from_a, from_c);

    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.randf(), b.randf());
}

TEST(Rng, UnseededGeneratorsStartApart) {
    // Nothing but the default constructor sets these two apart, although they are built back to
    // back. One 64-bit draw each is enough, since a chance match is about 1 in 2^64.
    Rng a, b;
    EXPECT_NE(a.next_u64(), b.next_u64());
}

TEST(Rng, RandiRangeIsInclusiveAndEvenlySpread) {
    Rng rng(2024);
    // 12000 draws over 6 faces give 2000 each, and the allowed 200 either way is nearly five
    // standard deviations. The fixed seed also makes the counts the same on every run.
    constexpr int kDraws = 12000;
    std::vector<int> counts(6, 0);
    for (int i = 0; i < kDraws; ++i) {
        const auto v = rng.randi_range(1, 6);
        // These stop the test instead of just recording a failure, because v - 1 indexes counts
        // below: a draw of 0 would turn into a huge unsigned index.
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[static_cast<std::size_t>(v - 1)];
    }
    // 2000 expected per face, standard deviation about 41
    for (int n : counts) EXPECT_NEAR(n, kDraws / 6, 200);
}

TEST(Rng, RandiRangeEdgeRanges) {
    Rng rng(5);
    std::set<std::int64_t> seen;
    // Reversed ends 3 and -2 cover the six values -2 to 3. With 200 draws the chance of missing
    // one of them is negligible, so the set must reach size 6, which shows that both ends can come
    // up.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(rng.randi_range(4, 4), 4);
        const auto v = rng.randi_range(3, -2);  // ends given the wrong way round
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    // the whole 64-bit span has no room for a rejection zone and must not loop forever
    (void)rng.randi_range(INT64_MIN, INT64_MAX);
    // The span ends at the type's maximum, so the upper bound needs no check: no int64 can exceed
    // it. An overflow while adding the offset would show up as a value below INT64_MAX - 1.
    const auto top = rng.randi_range(INT64_MAX - 1, INT64_MAX);
    EXPECT_GE(top, INT64_MAX - 1);
}

// The interval is half open: 0.0 may come up, 1.0 may not. The mean of 10000 uniform draws has a
// standard deviation of about 0.003, so a tolerance of 0.02 leaves ample room.
TEST(Rng, RandfStaysInUnitIntervalWithMeanOneHalf) {
    Rng rng(99);
    double sum = 0.0;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        const double v = rng.randf();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        sum += v;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.02);
}

// ---- a new game ----

TEST(GameStateNewGame, ResetsProgressAndUnlocksLevelOne) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    // Every field set from here on differs from the value expected after the reset, so a field
    // that new_game skips fails its own check. That is why the sound switches start off and assist
    // starts on.
    gs.coins = 500;
    gs.rep = -4;
    gs.level = 4;
    gs.day = 9;
    gs.served_total = 70;
    gs.served_today = 3;
    gs.day_revenue = 120;
    gs.day_tips = 30;
    gs.day_cost = 11;
    gs.combo = 4;
    gs.best_combo = 6;
    gs.perfect_streak = 2;
    gs.unlocked = {"hotpot"};
    gs.assist = true;
    gs.sfx_on = false;
    gs.music_on = false;
    gs.story_seen = {{"ch1", true}};
    gs.pending_story = "ch4";
    gs.demo_finished = true;
    gs.endless = true;
    gs.recent_dialogues = {"d1"};
    gs.hired_staff = {"taozi"};
    gs.equipment = {{"stove", 3}, {"fridge", 2}};
    // The extra key checks that the records are replaced as a whole: zeroing the values in place
    // would leave it behind.
    gs.records = {{"best_day_revenue", 900}, {"best_combo", 6}, {"best_days", 8}, {"extra", 1}};
    gs.set_day_event(Record{{"title", "暴雨"}, {"effects", {{"customer_delta", -2}, {"tips_mult", 0.5}}}});
    gs.fast_mode = true;
    // A twin generator with the same seed stands in for the state's own. If new_game reseeded or
    // drew even one number, the next values of the two would differ at the end of the test.
    gs.rng.seed(11);
    Rng expected_rng(11);

    gs.new_game();

    EXPECT_EQ(gs.coins, 0);
    EXPECT_EQ(gs.rep, 0);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.day, 1);
    EXPECT_EQ(gs.served_total, 0);
    EXPECT_EQ(gs.served_today, 0);
    EXPECT_EQ(gs.day_revenue, 0);
    EXPECT_EQ(gs.day_tips, 0);
    EXPECT_EQ(gs.day_cost, 0);
    EXPECT_EQ(gs.combo, 0);
    EXPECT_EQ(gs.best_combo, 0);
    EXPECT_EQ(gs.perfect_streak, 0);
    EXPECT_EQ(gs.unlocked, (Strings{"egg_rice", "tomato_egg"}));
    EXPECT_FALSE(gs.assist);
    EXPECT_TRUE(gs.sfx_on);
    EXPECT_TRUE(gs.music_on);
    EXPECT_TRUE(gs.story_seen.empty());
    EXPECT_EQ(gs.pending_story, "");
    EXPECT_FALSE(gs.demo_finished);
    EXPECT_FALSE(gs.endless);
    EXPECT_TRUE(gs.recent_dialogues.empty());
    EXPECT_TRUE(gs.hired_staff.empty());
    EXPECT_EQ(gs.equipment, (std::map<std::string, rec::Whole>{{"stove", 1}}));
    EXPECT_EQ(gs.records,
              (std::map<std::string, rec::Whole>{{"best_day_revenue", 0}, {"best_combo", 0}, {"best_days", 0}}));
    // The event record and the effects that apply during the day are separate fields, and both
    // must go back. Neutral means 0 for the deltas but 1.0 for the multipliers.
    EXPECT_EQ(gs.day_event, Record::object());
    EXPECT_EQ(gs.day_effects.customer_delta, 0);
    EXPECT_EQ(gs.day_effects.tips_mult, 1.0);
    EXPECT_EQ(gs.day_effects.cost_mult, 1.0);
    EXPECT_EQ(gs.day_effects.rep_delta, 0);
    EXPECT_EQ(gs.day_effects.rent_delta, 0);
    // left alone
    EXPECT_TRUE(gs.fast_mode);
    EXPECT_EQ(gs.rng.next_u64(), expected_rng.next_u64());
}

TEST(GameStateNewGame, WithoutLevelTableOffersEggRiceAndSixCustomers) {
    Rules r("rules_no_data");
    r.state.new_game();
    EXPECT_EQ(r.state.unlocked, Strings{"egg_rice"});
    EXPECT_EQ(r.state.today_target(), 6);
    EXPECT_EQ(r.state._unlocked_for_level(7), Strings{"egg_rice"});
}

TEST(GameStateProgression, UnlockListGathersLevelsInOrderOfFirstAppearance) {
    Rules r("rules_basic");
    // Each list begins with the one before it, and vectors compare in order, so a dish that moved
    // would fail as surely as a missing one.
    const Strings one{"egg_rice", "tomato_egg"};
    const Strings three{"egg_rice", "tomato_egg", "fried_rice", "noodles", "dumplings"};
    const Strings all{"egg_rice", "tomato_egg", "fried_rice", "noodles", "dumplings", "hotpot"};
    const struct {
        rec::Whole level;
        Strings expected;
    } cases[] = {
        {-3, one}, {0, one}, {1, one}, {3, three},  // level 3's null entry names no dish
        {5, all},  {10, all}, {99, all},              // beyond the short table nothing new appears
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.state._unlocked_for_level(c.level), c.expected) << "level " << c.level;
    }
}

// The fixture's top level brings 24 customers a day. Endless mode starts from that crowd
// and grows by one every third endless day closed, whatever the day number.
TEST(GameStateProgression, TodayTargetClampsBothModes) {
    Rules r("rules_basic");
    // In a story game the level's crowd plus the delta is held between 3 and 26: 6 - 10 gives 3,
    // and 24 + 5 gives 26. Endless mode adds endless_days / 3, rounded down, to 24 and holds the
    // sum between 6 and 30: 5 days and a delta of -2 give 24 + 1 - 2 = 23. The rows with WHOLE_MAX
    // and WHOLE_MIN need sums that do not wrap round before they are limited.
    const struct {
        bool endless;
        rec::Whole day, endless_days, level, delta, expected;
    } cases[] = {
        {false, 1, 0, 1, 0, 6},
        {false, 1, 0, 2, 1, 9},
        {false, 1, 0, 1, -10, 3},
        {false, 1, 0, 4, -2, 3},   // 5 per day, 2 fewer
        {false, 1, 0, 5, 5, 26},   // 24 per day, 5 more
        {false, 1, 0, 5, rec::WHOLE_MAX, 26},
        {false, 1, 0, 1, rec::WHOLE_MIN, 3},
        {false, 40, 9, 2, 0, 8},   // a story game ignores the endless count
        {true, 52, 0, 5, 0, 24},   // the first endless day: the top level's crowd
        {true, 52, 0, 1, 0, 24},   // even if the level were lower
        {true, 53, 2, 5, 0, 24},
        {true, 54, 3, 5, 0, 25},
        {true, 60, 5, 5, -2, 23},
        {true, 2, 0, 5, -20, 6},
        {true, 99, 20, 5, 0, 30},
        {true, rec::WHOLE_MAX, rec::WHOLE_MAX, 5, rec::WHOLE_MAX, 30},
    };
    for (const auto& c : cases) {
        r.state.endless = c.endless;
        r.state.day = c.day;
        r.state.endless_days = c.endless_days;
        r.state.level = c.level;
        r.state.day_effects.customer_delta = c.delta;
        EXPECT_EQ(r.state.today_target(), c.expected) << (c.endless ? "endless" : "normal") << " day " << c.day
                                                      << " endless days " << c.endless_days << " level " << c.level
                                                      << " delta " << c.delta;
    }
    Rules bare("rules_no_data");
    bare.state.endless = true;
    bare.state.endless_days = 7;
    EXPECT_EQ(bare.state.today_target(), 8);  // the built-in level's 6, plus 2
}

// Closing a day counts it only in endless mode; a new game forgets the count.
TEST(GameStateProgression, ClosedEndlessDaysAreCounted) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    gs.level = 5;
    gs.day = 30;
    // This close happens in story mode, so the count must still be 0 when endless mode is switched
    // on.
    gs.settle_day_fixed();
    EXPECT_EQ(gs.endless_days, 0);
    gs.endless = true;
    std::vector<rec::Whole> crowds;
    // The target is read before each close, so the four readings see 0, 1, 2 and 3 closed days.
    // Only the last reaches a full three and gives 25.
    for (int i = 0; i < 4; ++i) {
        crowds.push_back(gs.today_target());
        gs.settle_day_fixed();
        gs.day += 1;
    }
    EXPECT_EQ(crowds, (std::vector<rec::Whole>{24, 24, 24, 25}));
    EXPECT_EQ(gs.endless_days, 4);
    gs.new_game();
    EXPECT_EQ(gs.endless_days, 0);
}

TEST(GameStateProgression, RecentDialoguesKeepTheNewestUpToTheMemory) {
    Rules r("rules_no_data");
    const std::size_t max = GameState::DIALOGUE_RECENT_MAX;
    Strings expected;
    // One entry more than the memory holds is added, so d1 is pushed out and the expected list
    // starts at d2.
    for (std::size_t i = 1; i <= max + 1; ++i) {
        r.state.remember_dialogue("d" + std::to_string(i));
        if (i > 1) expected.push_back("d" + std::to_string(i));
    }
    EXPECT_EQ(r.state.recent_dialogues, expected);

    const std::string last = "d" + std::to_string(max + 1);
    // The repeat takes a place of its own and pushes out d2, so d3 is now the oldest and the last
    // two places hold the same id.
    r.state.remember_dialogue(last);  // repeats are kept
    EXPECT_EQ(r.state.recent_dialogues.size(), max);
    EXPECT_EQ(r.state.recent_dialogues.front(), "d3");
    EXPECT_EQ(r.state.recent_dialogues[max - 2], last);
    EXPECT_EQ(r.state.recent_dialogues[max - 1], last);
}

TEST(GameStateChapters, ChapterIdsAreClampedToTheLevels) {
    // Levels below 1 read as chapter 1 and levels above 10 as chapter 10, so no id outside ch1 to
    // ch10 is produced.
    const struct {
        rec::Whole level;
        const char* id;
    } cases[] = {{-3, "ch1"}, {0, "ch1"}, {1, "ch1"}, {7, "ch7"}, {10, "ch10"}, {15, "ch10"}};
    for (const auto& c : cases) EXPECT_EQ(GameState::chapter_for_level(c.level), c.id) << c.level;
}

TEST(GameStateChapters, MissingChaptersListsUnseenLevelsInOrder) {
    Rules r("rules_no_data");
    using Seen = std::map<std::string, bool>;
    // The order is by level number, not by text, which would put ch10 straight after ch1. Keys
    // that are not chapters, such as taunt_lv2, are ignored, and the level is limited to 1 to 10
    // first: -5 counts as 1, and with ch1 seen nothing is missing.
    const struct {
        rec::Whole level;
        Seen seen;
        Strings expected;
    } cases[] = {
        {10, {{"ch1", true}}, {"ch2", "ch3", "ch4", "ch5", "ch6", "ch7", "ch8", "ch9", "ch10"}},
        {3, {{"ch2", true}, {"taunt_lv2", true}}, {"ch1", "ch3"}},
        {3, {{"ch2", false}}, {"ch1", "ch3"}},  // a key is seen whatever its value
        {0, {}, {"ch1"}},
        {-5, {{"ch1", true}}, {}},
        {15, {{"ch1", true}, {"ch2", true}, {"ch3", true}, {"ch4", true}, {"ch5", true},
              {"ch6", true}, {"ch7", true}, {"ch8", true}, {"ch9", true}}, {"ch10"}},
    };
    for (const auto& c : cases) {
        r.state.level = c.level;
        r.state.story_seen = c.seen;
        EXPECT_EQ(r.state.missing_chapters(), c.expected) << "level " << c.level;
    }
}

// ---- level-up ----

TEST(GameStateUpgrade, ConditionNeedsAllThreeThresholds) {
    Rules r("rules_basic");
    // Level 1 asks for 40 coins, 15 rep and 10 served, and the rows fall short by one in each in
    // turn. Level 10 is refused before any amount counts, even though level 9 passes with nothing.
    const struct {
        rec::Whole level, coins, rep, served;
        bool expected;
    } cases[] = {
        {1, 104, 16, 11, true},
        {1, 60, 8, 5, false},
        {1, 40, 15, 10, true},  // thresholds are inclusive
        {1, 39, 15, 10, false},
        {1, 40, 14, 10, false},
        {1, 40, 15, 9, false},
        {4, 999998, 999998, 999998, false},  // no thresholds: 999999 each
        {4, 999999, 999999, 999999, true},
        {9, 0, 0, 0, true},  // beyond the table the last level (thresholds 0) applies
        {10, 0, 0, 0, false},
        {10, rec::WHOLE_MAX, rec::WHOLE_MAX, rec::WHOLE_MAX, false},
    };
    for (const auto& c : cases) {
        r.state.level = c.level;
        r.state.coins = c.coins;
        r.state.rep = c.rep;
        r.state.served_total = c.served;
        EXPECT_EQ(r.state.can_upgrade(), c.expected)
            << "level " << c.level << " coins " << c.coins << " rep " << c.rep << " served " << c.served;
    }
}

TEST(GameStateUpgrade, ProgressReportsNeedsWithZeroDefaults) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    gs.coins = 12;
    gs.rep = -3;
    gs.served_total = 2;

    gs.level = 1;
    // Whole records are compared, so an added or missing key fails too. The negative rep is
    // reported as it stands, not raised to 0.
    EXPECT_EQ(gs.upgrade_progress(), (Record{{"is_max", false}, {"coins", 12}, {"coins_need", 40}, {"rep", -3},
                                             {"rep_need", 15}, {"served", 2}, {"served_need", 10}, {"rent", 5},
                                             {"next_title", "街角小馆"}}));

    gs.level = 4;  // a level without thresholds shows no need, yet cannot be left
    EXPECT_EQ(gs.upgrade_progress(), (Record{{"is_max", false}, {"coins", 12}, {"coins_need", 0}, {"rep", -3},
                                             {"rep_need", 0}, {"served", 2}, {"served_need", 0}, {"rent", 12},
                                             {"next_title", "老字号"}}));
    EXPECT_FALSE(gs.can_upgrade());

    gs.level = 10;
    const Record top = gs.upgrade_progress();
    EXPECT_EQ(top["is_max"], true);
    EXPECT_EQ(top["rent"], 0);  // the last entry has no rent, and the progress reads 0 then

    // Without a level table the need comes from a built-in value of 300, not from the 0 shown for
    // a table entry that has no thresholds.
    Rules bare("rules_no_data");
    EXPECT_EQ(bare.state.upgrade_progress()["coins_need"], 300);
    EXPECT_EQ(bare.state.upgrade_progress()["next_title"], "");
}

TEST(GameStateUpgrade, LevelUpPaysCoinsOnlyAndNamesNewDishes) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    gs.new_game();
    gs.coins = 104;
    gs.rep = 16;
    gs.served_total = 11;
    // The upgrade must add to the list in place: noodles keeps its position, fried_rice goes
    // behind it, and only fried_rice is named in the result. Rebuilding the list from the level
    // table would put fried_rice first.
    gs.unlocked.push_back("noodles");  // already unlocked, e.g. from the debug panel

    const Record result = gs.do_upgrade();

    EXPECT_EQ(result, (Record{{"ok", true},
                              {"old_level", 1},
                              {"new_level", 2},
                              {"cost", 40},
                              {"title", "街角小馆"},
                              {"unlocked_names", Record::array({"扬州炒饭"})},
                              {"old_rent", 5},
                              {"new_rent", 8},
                              {"old_customers", 6},
                              {"new_customers", 8}}));
    EXPECT_EQ(gs.level, 2);
    // 104 coins less the threshold of 40 leave 64. Rep and served customers are conditions only
    // and are not spent.
    EXPECT_EQ(gs.coins, 64);
    EXPECT_EQ(gs.rep, 16);
    EXPECT_EQ(gs.served_total, 11);
    EXPECT_EQ(gs.unlocked, (Strings{"egg_rice", "tomato_egg", "noodles", "fried_rice"}));
    EXPECT_EQ(gs.pending_story, "");  // the main screen sets the chapter itself
}

TEST(GameStateUpgrade, RefusedLevelUpChangesNothing) {
    Rules r("rules_basic");
    GameState& gs = r.state;
    // The three refusals have different causes: everything too low, only the served count one
    // short of 10, and the top level with plenty of everything.
    const struct {
        rec::Whole level, coins, rep, served;
    } cases[] = {{1, 60, 8, 5}, {1, 1000, 1000, 9}, {10, 5000, 5000, 5000}};
    for (const auto& c : cases) {
        gs.new_game();
        gs.level = c.level;
        gs.coins = c.coins;
        gs.rep = c.rep;
        gs.served_total = c.served;
        // The save record serves as a snapshot, so one comparison covers every saved field, with
        // no list of them to keep up to date here.
        const Record before = gs.to_save_dict();

        EXPECT_EQ(gs.do_upgrade(), (Record{{"ok", false}})) << "level " << c.level;
        EXPECT_EQ(gs.to_save_dict(), before) << "level " << c.level;
    }
}

}  // namespace
