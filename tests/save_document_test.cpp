/*
 * Checks how a GameState becomes a save document and how apply_save_dict reads one back, including
 * old, damaged and hand-edited documents. Two helpers fill and verify the same level-four game, so
 * the round trip covers the saved fields. The reading tests start from a fresh Rules fixture,
 * often with values that differ from the defaults, apply a small document and compare the
 * resulting fields; a value that survives when it should have been reset therefore shows up.
 * Documents carry version 2 unless the version itself is under test, because a lower or missing
 * version starts a migration that changes the story fields.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "support/child_process.h"
#include "support/rules_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using Seen = std::map<std::string, bool>;
using Levels = std::map<std::string, rec::Whole>;

using test_support::Rules;

// What a level 3 game has unlocked, in the order apply_save_dict adds dishes: the two of level one
// first, then the later ones.
const Strings kLevelThreeDishes{"egg_rice", "tomato_egg", "fried_rice", "noodles", "dumplings"};

// A game at level 4 with something in every saved field.
void play_to_level_four(GameState& gs) {
    // The values differ from what a document without the key would give, for example sound off
    // where the default is on, so a field lost on the way is noticed. A new saved field needs a
    // value here and a check in expect_level_four_game.
    gs.level = 4;
    gs.coins = 777;
    gs.rep = -3;
    gs.day = 23;
    gs.served_total = 140;
    gs.unlocked = {"egg_rice", "tomato_egg", "fried_rice", "noodles", "dumplings", "hotpot"};
    gs.assist = true;
    gs.sfx_on = false;
    gs.music_on = false;
    gs.story_seen = {{"ch1", true}, {"ch2", true}, {"taunt_lv2", true}};
    gs.pending_story = "ch3";
    gs.demo_finished = true;
    gs.best_combo = 6;
    // This id must have a staff record in the game data, since loading drops ids without one.
    gs.hired_staff = {"xiaochen"};
    gs.equipment = {{"stove", 2}, {"fridge", 2}};
    gs.endless = true;
    gs.endless_days = 7;
    gs.records = {{"best_day_revenue", 1500}, {"best_combo", 6}, {"best_days", 12}, {"chapters", 3}};
    gs.recent_dialogues = {"office_3", "any_12", "regular_1"};
}

// Repeats the values of play_to_level_four, so the two have to be changed together.
void expect_level_four_game(const GameState& gs) {
    EXPECT_EQ(gs.level, 4);
    EXPECT_EQ(gs.coins, 777);
    EXPECT_EQ(gs.rep, -3);
    EXPECT_EQ(gs.day, 23);
    EXPECT_EQ(gs.served_total, 140);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(gs.unlocked, (Strings{"egg_rice", "tomato_egg", "fried_rice", "noodles", "dumplings", "hotpot"}));
    EXPECT_TRUE(gs.assist);
    EXPECT_FALSE(gs.sfx_on);
    EXPECT_FALSE(gs.music_on);
    EXPECT_EQ(gs.story_seen, (Seen{{"ch1", true}, {"ch2", true}, {"taunt_lv2", true}}));
    EXPECT_EQ(gs.pending_story, "ch3");
    EXPECT_TRUE(gs.demo_finished);
    EXPECT_EQ(gs.best_combo, 6);
    EXPECT_EQ(gs.hired_staff, Strings{"xiaochen"});
    EXPECT_EQ(gs.equipment, (Levels{{"stove", 2}, {"fridge", 2}}));
    EXPECT_TRUE(gs.endless);
    EXPECT_EQ(gs.endless_days, 7);
    EXPECT_EQ(gs.records, (Levels{{"best_day_revenue", 1500}, {"best_combo", 6}, {"best_days", 12}, {"chapters", 3}}));
    EXPECT_EQ(gs.recent_dialogues, (Strings{"office_3", "any_12", "regular_1"}));
}

// ---- writing ----

TEST(SaveDocument, HoldsEveryKeyAndRoundTripsThroughText) {
    Rules saved;
    play_to_level_four(saved.state);
    const Record doc = saved.state.to_save_dict();

    std::vector<std::string> keys;
    for (const auto& item : doc.items()) keys.push_back(item.key());
    // The list is exact, so adding or removing a saved key fails here until the expectation is
    // changed too.
    EXPECT_EQ(keys, (Strings{"assist", "best_combo", "coins", "day", "demo_finished", "endless", "endless_days",
                             "equipment", "hired_staff", "level", "music_on", "pending_story", "recent_dialogues", "records", "rep",
                             "served_total",
                             "sfx_on", "story_seen", "unlocked", "version"}));  // map order, not file order
    EXPECT_EQ(doc["version"], 2);
    EXPECT_EQ(doc["story_seen"], (Record{{"ch1", true}, {"ch2", true}, {"taunt_lv2", true}}));

    // A second fixture starts from defaults, so whatever matches below can have come from the
    // document alone.
    Rules restored;
    // Going through text gives the reader the value types a save file would give, not the ones
    // to_save_dict happened to build.
    ASSERT_TRUE(restored.state.apply_save_dict(Record::parse(doc.dump(1, '\t'))));
    expect_level_four_game(restored.state);
}

TEST(SaveDocument, IsACopyOfTheState) {
    Rules r;
    play_to_level_four(r.state);
    const Record doc = r.state.to_save_dict();
    // Taken before the state changes: if doc still shared storage with the state, it would change
    // below while this copy would not.
    const Record copy = doc;
    r.state.unlocked.push_back("later");
    r.state.story_seen["ch4"] = true;
    r.state.hired_staff.push_back("taozi");
    r.state.equipment["stove"] = 3;
    r.state.records["best_days"] = 99;
    EXPECT_EQ(doc, copy);
}

// ---- reading ----

TEST(ApplySaveDict, EmptyOrNonObjectDocumentChangesNothing) {
    // An empty object, null, an empty array, a filled array and a text: none holds a member to
    // read, so the answer must be false before the first field is reset.
    for (const Record& doc : {Record::object(), Record(), Record::array(), Record::array({1, 2}), Record("save")}) {
        Rules r;
        play_to_level_four(r.state);
        // The state is compared through its own document, which covers the saved fields and leaves
        // the day's counters out.
        const Record before = r.state.to_save_dict();
        EXPECT_FALSE(r.state.apply_save_dict(doc)) << doc.dump();
        EXPECT_EQ(r.state.to_save_dict(), before) << doc.dump();
    }
}

TEST(ApplySaveDict, DropsStaffWithoutRecordsButKeepsAThirdPerson) {
    // Loading filters by id and sets no upper limit on the number of staff, so three known people
    // all stay. Null, numbers, empty texts and repeats are dropped, and a bare text in place of
    // the list hires nobody.
    const struct {
        Record hired;
        Strings expected;
    } cases[] = {
        {Record::array({"xiaochen", "nobody"}), {"xiaochen"}},
        {Record::array({"xiaochen", "taozi", "laowang"}), {"xiaochen", "taozi", "laowang"}},
        {Record::array({nullptr, 5, "", "taozi", "taozi"}), {"taozi"}},  // repeats would draw two wages
        {Record("xiaochen"), {}},
    };
    for (const auto& c : cases) {
        Rules r;
        ASSERT_TRUE(r.state.apply_save_dict(Record{{"version", 2}, {"hired_staff", c.hired}}));
        EXPECT_EQ(r.state.hired_staff, c.expected) << c.hired.dump();
    }
}

TEST(ApplySaveDict, VersionOneMarksReachedChaptersSeen) {
    // Level 3 means chapters 1 to 3 were reached. Their ids are absent from story_seen, which
    // holds "ch1_intro" instead, so without a migration they would count as missed.
    const Record old_game{{"level", 3},
                          {"story_seen", {{"ch1_intro", true}}},
                          {"pending_story", "ch2"},
                          {"unlocked", {"egg_rice", "tomato_egg", "fried_rice", "secret_dish"}}};
    // A version counts when it is a number of at least 2: the text "2" is treated like a missing
    // one and migrated, while 7.0 is left alone.
    const struct {
        const char* name;
        Record version;  // null: key absent
        bool migrated;
    } cases[] = {
        {"version 1", Record(1), true},
        {"no version", Record(), true},
        {"version as text", Record("2"), true},
        {"version 2", Record(2), false},
        {"a later version", Record(7.0), false},
    };
    for (const auto& c : cases) {
        // The shared document is copied, because the version added for one case would otherwise
        // stay for the next.
        Record doc = old_game;
        if (!c.version.is_null()) doc["version"] = c.version;
        Rules r;
        ASSERT_TRUE(r.state.apply_save_dict(doc)) << c.name;
        if (c.migrated) {
            // Marking adds ch1 to ch3 beside the saved entry and removes nothing; the pending
            // chapter is emptied, since it now counts as seen.
            EXPECT_EQ(r.state.story_seen,
                      (Seen{{"ch1", true}, {"ch1_intro", true}, {"ch2", true}, {"ch3", true}}))
                << c.name;
            EXPECT_EQ(r.state.pending_story, "") << c.name;
            EXPECT_TRUE(r.state.missing_chapters().empty()) << c.name;
        } else {
            // From version 2 on the map is trusted as written, even though no chapter id is in it.
            EXPECT_EQ(r.state.story_seen, (Seen{{"ch1_intro", true}})) << c.name;
            EXPECT_EQ(r.state.pending_story, "ch2") << c.name;
        }
        // a dish from elsewhere stays, the levels' missing dishes follow in order
        EXPECT_EQ(r.state.unlocked,
                  (Strings{"egg_rice", "tomato_egg", "fried_rice", "secret_dish", "noodles", "dumplings"}))
            << c.name;
    }
}

TEST(ApplySaveDict, WholeNumbersAreDefaultedAndClamped) {
    using Field = std::function<rec::Whole(const GameState&)>;
    // Getters let a row read a field other than the key it writes, as the last row does when it
    // saves coins and checks endless_days.
    const Field level = [](const GameState& gs) { return gs.level; };
    const Field day = [](const GameState& gs) { return gs.day; };
    const Field served = [](const GameState& gs) { return gs.served_total; };
    const Field coins = [](const GameState& gs) { return gs.coins; };
    const Field rep = [](const GameState& gs) { return gs.rep; };
    const Field best_combo = [](const GameState& gs) { return gs.best_combo; };
    const Field endless_days = [](const GameState& gs) { return gs.endless_days; };
    // Fractions are cut toward zero (3.9 gives 3, -7.8 gives -7), numbers too large stop at
    // WHOLE_MAX, and texts, booleans, null and objects give the default. Bounds come after that:
    // level stays within 1 to 10, day is at least 1, and the counters are at least 0.
    const struct {
        const char* key;
        Record value;
        Field field;
        rec::Whole expected;
    } cases[] = {
        {"level", 0, level, 1},
        {"level", 15, level, 10},
        {"level", 1e300, level, 10},
        {"level", -1e300, level, 1},
        {"level", 3.9, level, 3},
        {"level", "4", level, 1},
        {"day", 0, day, 1},
        {"day", -4, day, 1},
        {"day", 7.5, day, 7},
        {"day", Record::object(), day, 1},
        {"served_total", -5, served, 0},
        {"served_total", 12, served, 12},
        {"coins", "abc", coins, 0},
        {"coins", -50, coins, -50},  // taken without bounds
        {"coins", 1e300, coins, rec::WHOLE_MAX},
        {"coins", true, coins, 0},
        {"coins", 18446744073709551615ULL, coins, rec::WHOLE_MAX},
        {"rep", -7.8, rep, -7},
        {"best_combo", 4.6, best_combo, 4},
        {"best_combo", nullptr, best_combo, 0},
        {"endless_days", 12.9, endless_days, 12},
        {"endless_days", -3, endless_days, 0},
        {"endless_days", "3", endless_days, 0},
        {"coins", 1, endless_days, 0},  // older documents: the next day is the first endless one
    };
    for (const auto& c : cases) {
        Rules r;
        // Start values that are no defaults: coins "abc" has to end at 0, and a reader that
        // skipped the bad value would leave 5.
        r.state.coins = 5;
        r.state.rep = 5;
        r.state.endless_days = 9;
        ASSERT_TRUE(r.state.apply_save_dict(Record{{"version", 2}, {c.key, c.value}}));
        EXPECT_EQ(c.field(r.state), c.expected) << c.key << " = " << c.value.dump();
    }
}

TEST(ApplySaveDict, FlagsAndTextsFallBackToTheirDefaults) {
    // Just a real boolean is taken. "yes", 0 and 1 fall back, so assist ends false, sfx_on true
    // and endless false, while the music_on and demo_finished values are used as saved.
    const Record doc{{"version", 2},   {"assist", "yes"}, {"sfx_on", 0},           {"music_on", false},
                     {"endless", 1},   {"demo_finished", true}, {"pending_story", nullptr}};
    Rules r;
    // Set to the opposite of the defaults, so that falling back is seen as a change and not as a
    // field left alone.
    r.state.sfx_on = false;
    r.state.assist = true;
    r.state.pending_story = "ch9";
    ASSERT_TRUE(r.state.apply_save_dict(doc));
    EXPECT_FALSE(r.state.assist);
    EXPECT_TRUE(r.state.sfx_on);
    EXPECT_FALSE(r.state.music_on);
    EXPECT_FALSE(r.state.endless);
    EXPECT_TRUE(r.state.demo_finished);
    EXPECT_EQ(r.state.pending_story, "");

    // Applied to the same state on purpose: music_on is false from the first document, and a
    // missing key must bring back true, not keep the earlier load's value.
    ASSERT_TRUE(r.state.apply_save_dict(Record{{"version", 2}, {"pending_story", "ch4"}}));
    EXPECT_EQ(r.state.pending_story, "ch4");
    EXPECT_TRUE(r.state.music_on);  // absent: on
}

TEST(ApplySaveDict, WrongTypedListsAndMapsFallBack) {
    // Appended after the saved dishes whenever they are missing, so even an unusable unlocked list
    // leaves a playable menu.
    const Strings level_one{"egg_rice", "tomato_egg"};
    // The three records a load starts from. "chapters", set by play_to_level_four, is not among
    // them and has to disappear.
    const Levels zero_records{{"best_day_revenue", 0}, {"best_combo", 0}, {"best_days", 0}};
    // Bad elements fall back one by one, not the whole map: stove "max" becomes 1 while the oven
    // beside it is still read. Saved entries are laid over the defaults, so a fridge at 2.7 gives
    // stove 1 and fridge 2. In story_seen the key alone counts, so a saved false still means seen.
    const struct {
        const char* name;
        Record doc;
        Strings unlocked;
        Levels equipment;
        Levels records;
        Seen story_seen;
    } cases[] = {
        {"nothing but a level", Record{{"level", 3}}, kLevelThreeDishes, {{"stove", 1}}, zero_records, {}},
        {"empty unlocked", Record{{"unlocked", Record::array()}}, level_one, {{"stove", 1}}, zero_records, {}},
        {"unlocked as text", Record{{"unlocked", "hotpot"}}, level_one, {{"stove", 1}}, zero_records, {}},
        {"unlocked without a usable id", Record{{"unlocked", {nullptr, Record::object(), ""}}}, level_one,
         {{"stove", 1}}, zero_records, {}},
        {"numeric ids read as text", Record{{"unlocked", {7, "hotpot", "hotpot"}}},
         {"7", "hotpot", "egg_rice", "tomato_egg"}, {{"stove", 1}}, zero_records, {}},
        {"equipment as a list", Record{{"equipment", {"stove", 3}}}, level_one, {{"stove", 1}}, zero_records, {}},
        {"equipment laid over the stove", Record{{"equipment", {{"fridge", 2.7}}}}, level_one,
         {{"stove", 1}, {"fridge", 2}}, zero_records, {}},
        {"stove level of the wrong type", Record{{"equipment", {{"stove", "max"}, {"oven", 1e300}}}}, level_one,
         {{"stove", 1}, {"oven", rec::WHOLE_MAX}}, zero_records, {}},
        {"records as text", Record{{"records", "lots"}}, level_one, {{"stove", 1}}, zero_records, {}},
        {"records laid over zeros", Record{{"records", {{"best_days", "x"}, {"best_combo", 4}, {"extra", 5}}}},
         level_one, {{"stove", 1}},
         Levels{{"best_day_revenue", 0}, {"best_combo", 4}, {"best_days", 0}, {"extra", 5}}, {}},
        {"story_seen as a list", Record{{"story_seen", {"ch1", "ch2"}}}, level_one, {{"stove", 1}}, zero_records, {}},
        {"story_seen values do not matter", Record{{"story_seen", {{"ch2", false}, {"taunt_lv2", 0}}}}, level_one,
         {{"stove", 1}}, zero_records, Seen{{"ch2", true}, {"taunt_lv2", true}}},
    };
    for (const auto& c : cases) {
        Rules r;
        // Fills the fields first, so anything a load fails to reset shows up against the expected
        // defaults.
        play_to_level_four(r.state);
        Record doc = c.doc;
        doc["version"] = 2;
        // Level 1 is the plain case; just the row that tests the level itself brings another.
        if (!doc.contains("level")) doc["level"] = 1;
        ASSERT_TRUE(r.state.apply_save_dict(doc)) << c.name;
        EXPECT_EQ(r.state.unlocked, c.unlocked) << c.name;
        EXPECT_EQ(r.state.equipment, c.equipment) << c.name;
        EXPECT_EQ(r.state.records, c.records) << c.name;
        EXPECT_EQ(r.state.story_seen, c.story_seen) << c.name;
    }
}

TEST(ApplySaveDict, ResetsTheDayAndKeepsWhatIsNotSaved) {
    Rules r;
    GameState& gs = r.state;
    // The day's running counters are not in the document, so a load has to reset them itself or
    // the loaded game would begin with another day's takings.
    gs.served_today = 4;
    gs.day_revenue = 300;
    gs.day_tips = 40;
    gs.day_cost = 20;
    gs.combo = 3;
    gs.perfect_streak = 2;
    gs.set_day_event(Record{{"title", "暴雨"}, {"effects", {{"customer_delta", -2}}}});
    gs.fast_mode = true;
    gs.rng.seed(3);
    // A second generator with the same seed stands for the untouched one: if loading drew a number
    // or reseeded, the two next values would differ.
    Rng mirror(3);

    ASSERT_TRUE(gs.apply_save_dict(Record{{"version", 2}, {"day", 5}}));
    EXPECT_EQ(gs.served_today, 0);
    EXPECT_EQ(gs.day_revenue, 0);
    EXPECT_EQ(gs.day_tips, 0);
    EXPECT_EQ(gs.day_cost, 0);
    EXPECT_EQ(gs.combo, 0);
    EXPECT_EQ(gs.perfect_streak, 0);
    EXPECT_EQ(gs.day_event, Record::object());
    // The event's effects are kept apart from the event record, so both need clearing; here the -2
    // customers must be gone.
    EXPECT_EQ(gs.day_effects.customer_delta, 0);
    EXPECT_TRUE(gs.fast_mode);
    EXPECT_EQ(gs.rng.next_u64(), mirror.next_u64());
}

// A save from before the lines were kept hears nothing yet; a long hand-made list keeps
// only the newest lines, as many as the memory holds.
TEST(ApplySaveDict, RecentDialoguesReadAsTheNewestLinesOrNone) {
    const std::size_t max = GameState::DIALOGUE_RECENT_MAX;
    Record long_list = Record::array();
    Strings newest;
    for (std::size_t i = 0; i < max + 50; ++i) {
        long_list.push_back("d" + std::to_string(i));
        // The first 50 of max + 50 lines fall out, which leaves exactly max lines, from d50 on, in
        // their old order.
        if (i >= 50) newest.push_back("d" + std::to_string(i));
    }
    const struct {
        const char* name;
        Record doc;
        Strings heard;
    } cases[] = {
        {"an old save without the key", Record{{"day", 4}}, {}},
        {"the key as text", Record{{"recent_dialogues", "office_3"}}, {}},
        {"unusable elements are dropped", Record{{"recent_dialogues", {nullptr, "a", Record::object(), "", 7}}},
         {"a", "7"}},
        {"a list longer than the memory", Record{{"recent_dialogues", long_list}}, newest},
    };
    for (const auto& c : cases) {
        Rules r;
        // A line heard before the load shows whether the list is replaced or merely added to.
        r.state.recent_dialogues = {"heard_before_the_load"};
        Record doc = c.doc;
        doc["version"] = 2;
        ASSERT_TRUE(r.state.apply_save_dict(doc)) << c.name;
        EXPECT_EQ(r.state.recent_dialogues, c.heard) << c.name;
    }
}

TEST(ApplySaveDict, HugeSavedCoinsNeverWrapAround) {
    Rules r;
    GameState& gs = r.state;
    // Each number lands on its limit, coins and days at WHOLE_MAX and rep at WHOLE_MIN, so the
    // next addition in either direction would wrap if done plainly.
    ASSERT_TRUE(gs.apply_save_dict(Record{{"version", 2}, {"coins", 1e300}, {"rep", -1e300}, {"day", 1e300},
                                         {"endless_days", 1e300}}));
    // Pays more on top of full coins and takes 3 from the lowest rep; both must stay where they
    // are.
    gs.apply_payment(Record{{"price", 1e300}, {"tip", 1e300}, {"total", 1e300}, {"rep_gain", -3}});
    EXPECT_EQ(gs.coins, rec::WHOLE_MAX);
    EXPECT_EQ(gs.rep, rec::WHOLE_MIN);
    gs.endless = true;
    // The target still comes out at 30 with endless_days at WHOLE_MAX, so the day count must not
    // enter the sum without a bound.
    EXPECT_EQ(gs.today_target(), 30);
    gs.update_records();
    EXPECT_EQ(gs.records["best_day_revenue"], rec::WHOLE_MAX);
    gs.settle_day_fixed();
    // A wrapped sum would show here as a negative balance after the day is settled.
    EXPECT_GT(gs.coins, 0);
    EXPECT_EQ(gs.endless_days, rec::WHOLE_MAX);
}

// A save of very many unlocked ids loads in linear time: a hundred thousand took
// seconds when each id was looked for in the list before it. The child's alarm is two
// hundred times what the load takes, so only the quadratic form trips it.
TEST(ApplySaveDict, ManyUnlockedIdsLoadInLinearTime) {
    Rules r;
    Record doc = {{"version", 2}, {"day", 3}, {"unlocked", Record::array()}};
    // The remainder makes the last 10000 entries repeat dish_0 to dish_9999, so dropping repeats
    // is part of the measured work.
    for (int i = 0; i < 100000; ++i) doc["unlocked"].push_back("dish_" + std::to_string(i % 90000));
    // The load changes the child's copy of r, so the result has to be checked inside the child; an
    // empty message means success, and 3 is the time limit in seconds.
    const auto outcome = test_support::run_in_child([&]() -> std::string {
        if (!r.state.apply_save_dict(doc)) return "not applied";
        // Compared with less-than because the level's own dishes are appended after the 90000
        // distinct ids.
        if (r.state.unlocked.size() < 90000) return "ids lost: " + std::to_string(r.state.unlocked.size());
        // Index 89999 holds the last distinct id if first appearances keep their order.
        return r.state.unlocked[89999] == "dish_89999" ? "" : "order changed";
    }, 3);
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal << " (SIGALRM: too slow)";
    EXPECT_EQ(outcome.message, "");
}

}  // namespace
