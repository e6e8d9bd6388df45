// The catalogue over small fixture game directories (tests/fixtures/catalogue_*) and
// over in-memory file texts handed in through the FileReader seam.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/data_manager.h"

namespace {

namespace fs = std::filesystem;

// The root path comes from a macro defined outside this source, so the build has to supply it.
// Fixture names are appended to it with the path operator.
const fs::path FIXTURES = ZHUOYU_FIXTURES;
// The two ends of the integer range go in as levels next to ordinary ones: a lookup that worked
// out lv - 1 or lv + 1 before clamping would overflow there, while 0 or 12 would hide it.
constexpr rec::Whole LOWEST = std::numeric_limits<rec::Whole>::min();
constexpr rec::Whole HIGHEST = std::numeric_limits<rec::Whole>::max();

// A catalogue together with what it printed.
struct Loaded {
    // Both streams are declared ahead of data because members are destroyed in reverse order: the
    // DataManager, built with these streams, goes first and cannot outlive them.
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<DataManager> data;
};

// Loaded sits on the heap so that the streams keep their addresses when the result is handed back.
// A Loaded returned by value could be moved, and the streams given to the DataManager would then
// be different objects.
std::unique_ptr<Loaded> load_fixture(const std::string& name) {
    auto l = std::make_unique<Loaded>();
    l->data = std::make_unique<DataManager>(FIXTURES / name, l->out, l->err);
    return l;
}

// Files given by text; every other data file is missing.
std::unique_ptr<Loaded> load_texts(std::map<std::string, std::string> files) {
    auto l = std::make_unique<Loaded>();
    // The map is moved into the closure, so the reader owns its texts and does not depend on this
    // function's locals. Returning false means the file is missing; an empty text returns true and
    // counts as a file that is there but fails to parse. Tests rely on that difference.
    auto reader = [files = std::move(files)](std::string_view path, std::string& text) {
        auto it = files.find(std::string(path));
        if (it == files.end()) return false;
        text = it->second;
        return true;
    };
    // The directory is still required although the texts come from the reader. The empty fixture
    // keeps data files on disk from mixing with the texts under test.
    l->data = std::make_unique<DataManager>(FIXTURES / "catalogue_empty", reader, l->out, l->err);
    return l;
}

// Reduces records to their ids in the order received, so comparing the result checks the order of
// the candidates as well as which ones were picked.
std::vector<std::string> ids(const std::vector<const Record*>& records) {
    std::vector<std::string> out;
    for (const Record* r : records) out.push_back(rec::text(*r, "id"));
    return out;
}

// The order matters: missing files are expected to be reported in this sequence, and the parse
// error test takes load_errors[1] because dishes.json stands second here.
const std::vector<std::string> ALL_FILES = {
    "data/ingredients.json", "data/dishes.json", "data/customers.json",    "data/dialogues.json",
    "data/levels.json",      "data/story.json",  "data/staff.json",        "data/rival.json",
    "data/equipment.json",   "data/rival_taunts.json", "data/art_map.json",
};

TEST(DataManagerLoad, NoDataFilesReportsElevenMissingInFileOrder) {
    auto l = load_fixture("catalogue_empty");
    std::string expected_err;
    std::vector<std::string> expected_errors;
    for (const auto& f : ALL_FILES) {
        // Each problem is told twice: bare in load_errors, and on the error stream with the
        // [DataManager] prefix and a newline. Both expectations are built in one loop so that they
        // cannot drift apart.
        expected_errors.push_back("缺少文件 " + f);
        expected_err += "[DataManager] 缺少文件 " + f + "\n";
    }
    EXPECT_EQ(l->data->load_errors, expected_errors);
    EXPECT_EQ(l->err.str(), expected_err);
    // A load with errors replaces the DATA_OK line and its counts with the number of errors. The
    // DATA_V2 line is printed in either case.
    EXPECT_EQ(l->out.str(), "DATA_ERRORS=11\nDATA_V2 staff=0 rival=0 equipment=0 taunts=0\n");
}

TEST(DataManagerLoad, NoDataFilesStillAnswersEveryLookup) {
    auto l = load_fixture("catalogue_empty");
    const DataManager& dm = *l->data;
    // With no level table there is no row to clamp to, so level 1 and level 7 must both get the
    // same built-in level instead of an empty record.
    for (rec::Whole lv : {rec::Whole{1}, rec::Whole{7}}) {
        const Record& level = dm.level_cfg(lv);
        EXPECT_EQ(rec::text(level, "stage"), "A") << lv;
        EXPECT_EQ(rec::text(level, "name"), "社区早餐档") << lv;
        EXPECT_EQ(rec::whole(level, "cost_next"), 300) << lv;
        EXPECT_EQ(rec::whole(level, "rep_next"), 20) << lv;
        EXPECT_EQ(rec::whole(level, "served_next"), 15) << lv;
        EXPECT_EQ(rec::whole(level, "rent"), 5) << lv;
        EXPECT_EQ(rec::whole(level, "customers_per_day"), 6) << lv;
        EXPECT_TRUE(rec::list(level, "unlock_dishes").empty()) << lv;
        EXPECT_FALSE(rec::has(level, "title")) << lv;
    }
    // the one dish a game can always cook, with what goes into it
    EXPECT_EQ(dm.dish_name("egg_rice"), "蛋炒饭");
    EXPECT_EQ(dm.ingredient_name("egg"), "鸡蛋");
    EXPECT_TRUE(dm.has_dish("egg_rice"));
    // An id without a record is its own display name, so a caller has something to show. The
    // egg_rice checks above differ because the built-in dish and its ingredients supply real
    // names.
    EXPECT_EQ(dm.dish_name("doujiang"), "doujiang");
    EXPECT_EQ(dm.ingredient_name("soybean"), "soybean");
    EXPECT_EQ(rec::text(dm.customer("regular"), "name"), "街坊食客");   // every day can bring someone
    // A failed lookup answers an empty record, not a null or an exception, so callers can go on
    // reading fields from it and get their defaults.
    EXPECT_TRUE(rec::is_empty(dm.customer("blogger")));
    EXPECT_TRUE(rec::is_empty(dm.staff("waiter")));
    EXPECT_TRUE(rec::is_empty(dm.equipment("stove")));
    EXPECT_TRUE(rec::is_empty(dm.story_entry("ch1")));
    EXPECT_TRUE(rec::is_empty(dm.rival_taunt(1)));
    EXPECT_TRUE(dm.dialogue_candidates("regular", {}).empty());
    EXPECT_TRUE(dm.rival_candidates(10).empty());
    // The art map stays an object without its file, so a lookup by key finds nothing instead of
    // meeting a value of another kind.
    EXPECT_TRUE(dm.art_map.is_object());
}

// The fallback depends on whether the table yields a usable dish, not on whether the file exists
// or parses. A number, null or list as id does not count, nor does an empty text, so a list that
// parses well can still lead to the built-in dish.
TEST(DataManagerLoad, ADishTableWithoutAUsableDishFallsBackToEggRice) {
    const struct {
        const char* name;
        std::optional<std::string> dishes;  // nullopt: no file
        bool builtin;
    } cases[] = {
        {"missing", std::nullopt, true},
        {"empty file", "", true},
        {"unparsable", "[{\"id\": \"egg_rice\",", true},
        {"object root", "{\"id\": \"tea\"}", true},
        {"empty list", "[]", true},
        {"ids of the wrong type", "[{\"id\": 5, \"name\": \"茶\"}, {\"id\": null}, {\"id\": [\"tea\"]}, 7]", true},
        {"empty id", "[{\"id\": \"\", \"name\": \"茶\"}]", true},
        {"one usable dish", "[{\"id\": \"tea\", \"name\": \"茶\", \"required\": [\"leaf\"]}]", false},
    };
    // The table brings its own egg but no rice. That shows the built-in ingredients being merged
    // in: rice is added, while the egg that is already there keeps its name.
    const std::string ingredients = "[{\"id\": \"egg\", \"name\": \"土鸡蛋\"}]";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files = {{"data/ingredients.json", ingredients}};
        // For nullopt the key is left out, which makes the reader report a missing file. The empty
        // text is stored and takes the parse failure path.
        if (c.dishes) files["data/dishes.json"] = *c.dishes;
        auto l = load_texts(files);
        const DataManager& dm = *l->data;
        EXPECT_EQ(dm.uses_builtin_dish(), c.builtin);
        EXPECT_EQ(dm.has_dish("egg_rice"), c.builtin);
        // One usable dish switches the fallback off entirely: neither egg_rice nor the built-in
        // rice is added. This holds although tea needs a leaf that the ingredient table lacks.
        if (!c.builtin) {
            EXPECT_TRUE(rec::is_empty(dm.dish("egg_rice")));
            EXPECT_EQ(dm.ingredient_name("rice"), "rice");
            continue;
        }
        const Record& dish = dm.dish("egg_rice");
        EXPECT_EQ(rec::text(dish, "name"), "蛋炒饭");
        EXPECT_EQ(rec::text_list(rec::list(dish, "required")), (std::vector<std::string>{"rice", "egg"}));
        EXPECT_GT(rec::whole(dish, "price"), 0);
        for (const char* id : {"rice", "egg", "scallion", "soy_sauce"})
            EXPECT_FALSE(rec::is_empty(dm.ingredient(id))) << id;
        EXPECT_EQ(dm.ingredient_name("egg"), "土鸡蛋");  // the table's own record comes first
        EXPECT_EQ(dm.ingredient_name("rice"), "米饭");
        // Guards the object root case: {"id": "tea"} looks like a dish, but a root that is not a
        // list must not be taken as a single record.
        EXPECT_TRUE(rec::is_empty(dm.dish("tea")));
    }
    // an ingredient table without one usable ingredient gets them too
    auto l = load_texts({{"data/dishes.json", "[{\"id\": \"tea\", \"required\": [\"leaf\"]}]"},
                         {"data/ingredients.json", "[{\"id\": 3}, {\"name\": \"叶\"}]"}});
    // The flag follows the dish table alone. Here tea is usable, so it stays false even though the
    // built-in ingredients are brought in.
    EXPECT_FALSE(l->data->uses_builtin_dish());
    EXPECT_EQ(l->data->ingredient_name("rice"), "米饭");
    // The two unusable elements stay in the list and the four built-in ingredients join them: 2 +
    // 4 = 6.
    EXPECT_EQ(l->data->ingredient_list.size(), 6u);
}

TEST(DataManagerLoad, OneArgumentConstructorReportsToTheStandardStreams) {
    // Capturing has to start before the constructor runs, since loading and reporting happen
    // inside it. Both captures are ended before the first check, so a failure message goes to the
    // real output.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    DataManager dm(FIXTURES / "catalogue_empty");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "DATA_ERRORS=11\nDATA_V2 staff=0 rival=0 equipment=0 taunts=0\n");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The lines for the other ten files follow it.
    EXPECT_EQ(err.rfind("[DataManager] 缺少文件 data/ingredients.json\n", 0), 0u) << err;
}

TEST(DataManagerLoad, CompleteDataPrintsDataOkWithEveryElementCounted) {
    auto l = load_fixture("catalogue_duplicates");
    EXPECT_TRUE(l->data->load_errors.empty());
    // the repeat is told on the error log; the report's line keeps its form
    EXPECT_EQ(l->err.str(), "[DataManager] dishes.json 有重复的 id：1 个（egg_rice）\n");
    // dishes counts the non-object and the id-less element; story counts ids, not elements
    EXPECT_EQ(l->out.str(),
              "DATA_OK ingredients=2 dishes=5 customers=1 dialogues=5 levels=1 story=1\n"
              "DATA_V2 staff=2 rival=4 equipment=2 taunts=6\n");
}

// A list keeps its elements as they were read, repeats and non-objects included, while the dish
// index holds one record per id. For egg_rice the list has the first version at 0 and the repeat
// at 3, and the index answers with the repeat, at price 18.
TEST(DataManagerLoad, DuplicateIdsLaterWinsInIndexesEarlierInSearchedLists) {
    auto l = load_fixture("catalogue_duplicates");
    const DataManager& dm = *l->data;
    EXPECT_EQ(dm.dish_name("egg_rice"), "黄金蛋炒饭");
    EXPECT_EQ(rec::whole(dm.dish("egg_rice"), "price"), 18);
    ASSERT_EQ(dm.dish_list.size(), 5u);
    EXPECT_EQ(rec::text(dm.dish_list[0], "name"), "蛋炒饭");
    EXPECT_EQ(rec::text(dm.dish_list[3], "name"), "黄金蛋炒饭");
    EXPECT_EQ(dm.dish_list[1], Record("not a record"));
    // only objects with an id are indexed, a numeric id under its text form
    EXPECT_EQ(dm.dishes.size(), 2u);
    EXPECT_EQ(dm.dish_name("7"), "七号菜");
    EXPECT_TRUE(dm.has_dish("7"));
    // The element without an id is not indexed under the empty text, so asking for "" does not
    // return it by accident.
    EXPECT_TRUE(rec::is_empty(dm.dish("")));

    EXPECT_EQ(rec::text(dm.staff("waiter"), "name"), "小陈");
    EXPECT_EQ(rec::list(dm.equipment("stove"), "levels").size(), 1u);
    EXPECT_EQ(rec::text(dm.story_entry("ch1"), "title"), "重新开张");
    EXPECT_EQ(dm.ingredient_name("egg"), "鸡蛋");
    EXPECT_EQ(rec::text(dm.customer("regular"), "name"), "街坊");
}

// Levels count from 1 and the table has three rows. A level below 1 is raised to 1 and one above 3
// is lowered to 3: level 0 reads the first row, level 7 the third.
TEST(DataManagerLookup, LevelConfigClampsToTheTable) {
    auto l = load_fixture("catalogue_three_levels");
    struct Case {
        rec::Whole lv;
        const char* name;
    };
    const Case cases[] = {
        {LOWEST, "一"}, {-5, "一"}, {0, "一"}, {1, "一"}, {2, "二"}, {3, "三"}, {4, "三"}, {7, "三"}, {HIGHEST, "三"},
    };
    for (const auto& c : cases) EXPECT_EQ(rec::text(l->data->level_cfg(c.lv), "name"), c.name) << c.lv;
}

TEST(DataManagerLookup, RivalTauntClampsLevelAndLaterWins) {
    auto l = load_fixture("catalogue_duplicates");
    struct Case {
        rec::Whole lv;
        const char* title;  // "" for no taunt
    };
    // Clamping works on the range 1 to 10, not on the levels that have a taunt: 12 becomes 10 and
    // finds L10, but 4 is already in range, has no entry and gets no taunt instead of the nearest
    // one.
    const Case cases[] = {
        {LOWEST, "L1"}, {0, "L1"}, {1, "L1"}, {2, "L2"}, {3, "L3"}, {4, ""},
        {5, ""},  // a text level is not a whole number
        {10, "L10"}, {12, "L10"}, {HIGHEST, "L10"},
    };
    for (const auto& c : cases) {
        const Record& taunt = l->data->rival_taunt(c.lv);
        EXPECT_EQ(rec::text(taunt, "title"), c.title) << c.lv;
        // A record without a title would also read as "", so emptiness is checked separately.
        // Otherwise a taunt that had lost its title would pass as no taunt.
        EXPECT_EQ(rec::is_empty(taunt), std::string(c.title).empty()) << c.lv;
    }
}

TEST(DataManagerLookup, DialogueCandidatesFollowTypeAndRecentList) {
    auto l = load_fixture("catalogue_duplicates");
    struct Case {
        const char* customer;
        std::vector<std::string> recent;
        std::vector<std::string> expected;
    };
    // A dialogue without a type suits every customer here, just as d_any does. Recent ids are
    // taken out of the result, and one that names no dialogue, like "nothing", has no effect. When
    // the recent list covers everything, the answer is empty: the exclusion is not relaxed to have
    // something to say.
    const Case cases[] = {
        {"regular", {}, {"d_any", "d_untyped"}},
        {"blogger", {}, {"d_any", "d_untyped", "d_blogger"}},
        {"blogger", {"d_any", "d_blogger"}, {"d_untyped"}},
        {"student", {"d_untyped", "nothing"}, {"d_any", "d_student"}},
        {"regular", {"d_any", "d_untyped"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(l->data->dialogue_candidates(c.customer, c.recent)), c.expected) << c.customer;
    }
}

TEST(DataManagerLookup, RivalCandidatesUpToTheLevel) {
    auto l = load_fixture("catalogue_duplicates");
    struct Case {
        rec::Whole lv;
        std::vector<std::string> expected;
    };
    // An event qualifies once the level reaches its min_level, so price_war joins at 3. A missing
    // min_level counts as 1 and not 0, which is why level 0 gets nothing, not even no_level.
    const Case cases[] = {
        {0, {}},
        {1, {"flyers", "no_level"}},
        {2, {"flyers", "no_level"}},
        {3, {"flyers", "price_war", "no_level"}},
        {HIGHEST, {"flyers", "price_war", "no_level"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(l->data->rival_candidates(c.lv)), c.expected) << c.lv;
}

TEST(DataManagerLoad, WrongTypesReadAsDefaultsWithoutErrors) {
    auto l = load_fixture("catalogue_wrong_types");
    const DataManager& dm = *l->data;
    // a root of the wrong kind (ingredients an object, levels a number, art map an array)
    // is skipped silently
    EXPECT_TRUE(dm.load_errors.empty());
    // The counts describe what the files delivered: ingredients=0 is printed although the
    // ingredient list ends up holding the built-in ones.
    EXPECT_EQ(l->out.str(),
              "DATA_OK ingredients=0 dishes=1 customers=1 dialogues=1 levels=0 story=1\n"
              "DATA_V2 staff=1 rival=1 equipment=1 taunts=2\n");
    // nothing of the ingredients object was taken; the built-in ingredients stand in
    EXPECT_EQ(dm.ingredient_list, DataManager::builtin_ingredients());
    EXPECT_EQ(rec::text(dm.level_cfg(3), "name"), "社区早餐档");
    EXPECT_TRUE(dm.art_map.is_object() && dm.art_map.empty());
    EXPECT_EQ(dm.title_bg_path(), "");

    const Record& dish = dm.dish("egg_rice");
    EXPECT_FALSE(rec::is_empty(dish));
    EXPECT_EQ(dm.dish_name("egg_rice"), "egg_rice");  // a name that is an object
    EXPECT_EQ(rec::whole(dish, "price"), 0);
    EXPECT_TRUE(rec::list(dish, "required").empty());
    // The default 顾客 is passed to show that it is not used: a number can be read as text. The next
    // check is the opposite case, where a patience of the wrong type gives way to the default 45.
    EXPECT_EQ(rec::text(dm.customer("regular"), "name", "顾客"), "5");  // a number's text form
    EXPECT_DOUBLE_EQ(rec::real(dm.customer("regular"), "patience", 45.0), 45.0);

    // The dialogue's customer type goes through the same text form, so a type written as the
    // number 5 matches the customer "5". It is still a type, and the dialogue is not offered to
    // regular.
    EXPECT_EQ(ids(dm.dialogue_candidates("5", {})), std::vector<std::string>{"d1"});
    EXPECT_TRUE(dm.dialogue_candidates("regular", {}).empty());
    EXPECT_TRUE(rec::list(dm.dialogue("d1"), "options").empty());

    auto events = dm.rival_candidates(1);
    ASSERT_EQ(events.size(), 1u);  // a text min_level reads as 1
    EXPECT_TRUE(rec::object(*events[0], "effects").empty());

    EXPECT_TRUE(rec::list(dm.equipment("stove"), "levels").empty());
    EXPECT_EQ(rec::text(dm.staff(""), "name"), "无名");  // a null id reads as ""
    EXPECT_TRUE(rec::list(dm.story_entry("ch1"), "lines").empty());
    EXPECT_TRUE(rec::object(dm.story_entry("ch1"), "reward").empty());

    // the 1e300 level is indexed far beyond 10 and never answers
    EXPECT_TRUE(rec::is_empty(dm.rival_taunt(10)));
    EXPECT_TRUE(rec::is_empty(dm.rival_taunt(1)));
    EXPECT_TRUE(rec::list(dm.rival_taunt(2), "lines").empty());
}

TEST(DataManagerLoad, BrokenFilesOnDiskReportPathLineAndMessage) {
    auto l = load_fixture("catalogue_broken");
    const auto& errors = l->data->load_errors;
    struct Expected {
        const char* start;  // the parser's message follows a parse error's prefix
        bool parse_error;
    };
    const Expected expected[] = {
        {"data/ingredients.json 解析失败 行3：", true},
        {"data/dishes.json 解析失败 行2：", true},  // 1e400 overflows a double
        {"data/dialogues.json 解析失败 行1：", true},
        {"缺少文件 data/levels.json", false},  // a directory of that name
        {"data/story.json 解析失败 行3：", true},
        {"缺少文件 data/staff.json", false},
        {"缺少文件 data/rival.json", false},
        {"缺少文件 data/equipment.json", false},
        {"缺少文件 data/rival_taunts.json", false},
        {"缺少文件 data/art_map.json", false},
    };
    // Stops the test on a mismatch, because the loop below indexes expected by the position in
    // errors. Ten are expected: the eleven files less customers.json, which loads.
    ASSERT_EQ(errors.size(), std::size(expected));
    for (std::size_t i = 0; i < errors.size(); ++i) {
        std::string start = expected[i].start;
        // Has to be an ASSERT: the substr call further down starts at start.size() and would throw
        // if the error were shorter than its prefix.
        ASSERT_EQ(errors[i].substr(0, start.size()), start) << errors[i];
        if (expected[i].parse_error) {
            std::string message = errors[i].substr(start.size());
            EXPECT_FALSE(message.empty()) << errors[i];
            // The JSON library opens its messages with a bracketed exception tag. That tag must be
            // gone, while the explanation after it must remain.
            EXPECT_EQ(message.find("[json.exception"), std::string::npos) << errors[i];
        } else {
            EXPECT_EQ(errors[i], start);
        }
    }
    EXPECT_EQ(l->out.str(), "DATA_ERRORS=10\nDATA_V2 staff=0 rival=0 equipment=0 taunts=0\n");
    // the customers file starts with a byte order mark and loads
    EXPECT_EQ(rec::text(l->data->customer("regular"), "name"), "街坊");
    EXPECT_EQ(l->data->ingredient_list, DataManager::builtin_ingredients());
}

TEST(DataManagerLoad, ParseErrorLineIsWhereTheParserStopped) {
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const std::string deep = "[\n" + std::string(100, '[') + "\n" + std::string(100, '[');
    const Case cases[] = {
        {"bad literal", "[\n  1,\n  oops\n]", 3},
        {"missing comma", "[\n1\n\n2]", 4},
        {"end of input", "[\n1,\n", 3},
        {"raw newline inside a string", "[\"first\nsecond\"]", 1},
        {"overflow on line 1", "[1e400,\n1]", 1},
        {"overflow on line 2", "[1,\n-1e400]", 2},
        {"trailing text", "[]\n\nx", 3},
        {"empty text", "", 1},
        {"byte order mark then error", "\xEF\xBB\xBF[\n@]", 2},
        {"invalid UTF-8 in a string", "[\n\"\xC3\x28\"]", 2},
        {"nesting past the limit", deep, 3},
    };
    for (const auto& c : cases) {
        auto l = load_texts({{"data/dishes.json", c.text}});
        // Ten files are missing and one fails to parse. The ASSERT also protects the access to
        // load_errors[1] below.
        ASSERT_EQ(l->data->load_errors.size(), 11u) << c.what;
        const std::string prefix = "data/dishes.json 解析失败 行" + std::to_string(c.line) + "：";
        const std::string& error = l->data->load_errors[1];
        EXPECT_EQ(error.substr(0, prefix.size()), prefix) << c.what << ": " << error;
        EXPECT_GT(error.size(), prefix.size()) << c.what;
        // Nothing read before the error is kept. The built-in dish does not show up here either:
        // it answers lookups by id without being added to dish_list, unlike the built-in
        // ingredients, which do join their list.
        EXPECT_TRUE(l->data->dish_list.empty()) << c.what;
    }
}

TEST(DataManagerLoad, NestingWithinTheLimitLoads) {
    // The list, the dish object and the hundred arrays make 102 levels. Dishes load cleanly, which
    // leaves the ten missing files as errors.
    std::string text = "[{\"id\": \"deep\", \"desc\": " + std::string(100, '[') + std::string(100, ']') + "}]";
    auto l = load_texts({{"data/dishes.json", text}});
    EXPECT_EQ(l->data->load_errors.size(), 10u);
    EXPECT_TRUE(l->data->has_dish("deep"));
}

// ---- art ----

TEST(DataManagerArt, ChainsSkipMissingAndUnsafeEntries) {
    auto l = load_fixture("catalogue_art");
    const DataManager& dm = *l->data;
    const std::string one = "assets/sprites/art/one.png";
    const std::string lobby = "assets/sprites/backgrounds_v3/lobby_A.png";
    const std::string title = "assets/sprites/backgrounds_v3/title_bg_v3.png";
    const std::string heziqian = "assets/sprites/characters/char_heziqian_front.png";
    struct Case {
        const char* what;
        std::string got;
        std::string expected;
    };
    // Backgrounds, the title and the boss pictures fall through to fixed paths when the art map
    // entry is absent, of the wrong type, outside the directory or without a file; an expression
    // ends at the boss portrait. Story art and icons have no substitute and answer "".
    // character_path merely builds a name, using front by default, whereas character_texture also
    // requires the file to exist.
    const Case cases[] = {
        {"background absent", dm.background_for_stage("A"), lobby},
        {"background present", dm.background_for_stage("B"), one},
        {"background names a missing file", dm.background_for_stage("C"), lobby},
        {"background leaves the game directory", dm.background_for_stage("D"), lobby},
        {"background empty text", dm.background_for_stage("E"), lobby},
        {"background a number", dm.background_for_stage("F"), lobby},
        {"title missing, fixed fallback", dm.title_bg_path(), title},
        {"ending present", dm.ending_bg_path(), one},
        {"portrait with a .. segment, second fixed fallback", dm.boss_portrait_path(), heziqian},
        {"expression present", dm.boss_expression_path("angry"), one},
        {"expression missing file", dm.boss_expression_path("smug"), heziqian},
        {"expression a list", dm.boss_expression_path("worried"), heziqian},
        {"expression absent", dm.boss_expression_path("sad"), heziqian},
        {"story art present", dm.story_art("ch1"), one},
        {"story art missing file", dm.story_art("ch2"), ""},
        {"story art absent", dm.story_art("ch3"), ""},
        {"dish icon present", dm.dish_icon("egg_rice"), "assets/sprites/dishes/dish_egg_rice.png"},
        {"dish icon absent", dm.dish_icon("fish"), ""},
        {"ingredient icon absent", dm.ingredient_icon("egg"), ""},
        {"character path", dm.character_path("auntie"), "assets/sprites/characters/char_auntie_front.png"},
        {"character path without an asset", dm.character_path("boy", "back"),
         "assets/sprites/characters/char_boy_back.png"},
        {"character texture present", dm.character_texture("auntie"),
         "assets/sprites/characters/char_auntie_front.png"},
        {"character texture absent", dm.character_texture("auntie", "back"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(DataManagerArt, NoUsableArtAnswersEmptyEverywhere) {
    // catalogue_art_bare's entries point into catalogue_art through "..", or at files it lacks
    for (const char* fixture : {"catalogue_empty", "catalogue_art_bare"}) {
        auto l = load_fixture(fixture);
        const DataManager& dm = *l->data;
        const std::string got[] = {
            dm.background_for_stage("A"), dm.title_bg_path(),          dm.ending_bg_path(),
            dm.boss_portrait_path(),      dm.boss_expression_path("angry"), dm.story_art("ch1"),
            dm.dish_icon("egg_rice"),     dm.character_texture("auntie"),
        };
        for (std::size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], "") << fixture << " #" << i;
    }
}

TEST(DataManagerArt, AssetExistsOnlyForFilesInsideTheGameDirectory) {
    auto l = load_fixture("catalogue_art");
    const std::string absolute = fs::absolute(FIXTURES / "catalogue_art/assets/sprites/art/one.png").string();
    // Shows that the absolute path names a real file, so its rejection below comes from the form
    // of the path and not from a file that is not there.
    ASSERT_TRUE(fs::exists(absolute));
    struct Case {
        std::string path;
        bool exists;
    };
    // A leading ./ is accepted, but a .. segment is refused even where it leads back inside the
    // directory. The last path is given its length, 26 characters plus a NUL and an x, because a
    // plain literal would end at the NUL and name the existing picture.
    const Case cases[] = {
        {"assets/sprites/art/one.png", true},
        {"./assets/sprites/art/one.png", true},
        {"assets/sprites/art/missing.png", false},
        {"assets/sprites/art", false},  // a directory is no asset
        {"", false},
        {"assets/sprites/art/../art/one.png", false},
        {"../catalogue_art/assets/sprites/art/one.png", false},
        {absolute, false},
        {std::string("assets/sprites/art/one.png\0x", 28), false},
    };
    for (const auto& c : cases) EXPECT_EQ(l->data->asset_exists(c.path), c.exists) << c.path;
}

TEST(DataManagerArt, ExistenceIsAskedOnEveryCall) {
    const fs::path dir = fs::path(testing::TempDir()) / "catalogue_art_live";
    // Clears what an interrupted earlier run may have left; an old lobby_A.png would make the
    // first check fail.
    fs::remove_all(dir);
    fs::create_directories(dir / "assets/sprites/backgrounds_v3");
    std::ostringstream out, err;
    // The catalogue is built before the picture exists and is not rebuilt afterwards. An answer
    // remembered from loading or from the first call would fail one of the later checks.
    DataManager dm(dir, out, err);
    EXPECT_EQ(dm.background_for_stage("A"), "");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next call looks for it. Its content is no real picture: only existence is asked.
    std::ofstream(dir / "assets/sprites/backgrounds_v3/lobby_A.png") << "png";
    EXPECT_EQ(dm.background_for_stage("A"), "assets/sprites/backgrounds_v3/lobby_A.png");
    fs::remove(dir / "assets/sprites/backgrounds_v3/lobby_A.png");
    EXPECT_EQ(dm.background_for_stage("A"), "");
    fs::remove_all(dir);
}

// ---- the record readers every lookup goes through ----

TEST(RecordReads, TextFormOfNumbersMatchesTheSameNumberWrittenAsAnInteger) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Record value;
        const char* text;
    };
    // Ids are compared as text, so 5.0 has to give the same text as 5, and large whole values are
    // written out in digits without an exponent. Negative zero loses its sign for the same reason.
    // Fractions keep their decimals. Booleans, null, NaN and the infinities yield the caller's
    // default.
    const Case cases[] = {
        {Record(5.0), "5"},
        {Record(-5.0), "-5"},
        {Record(-0.0), "0"},
        {Record(1.5), "1.5"},
        {Record(-2.25), "-2.25"},
        {Record(1e15), "1000000000000000"},
        {Record(-1e15), "-1000000000000000"},
        {Record(1e18), "1000000000000000000"},
        {Record(1e19), "10000000000000000000"},  // beyond int64, still an unsigned integer
        {Record(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Record(LOWEST), "-9223372036854775808"},
        {Record(std::numeric_limits<double>::quiet_NaN()), "<def>"},  // no decimal form
        {Record(inf), "<def>"},
        {Record(-inf), "<def>"},
        {Record(true), "<def>"},
        {Record(nullptr), "<def>"},
        {Record("7"), "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(rec::value_text(c.value, "<def>"), c.text) << c.value.dump();
    // the same id written three ways finds the same record
    EXPECT_EQ(rec::value_text(Record::parse("1e15")), rec::value_text(Record::parse("1000000000000000")));
}

// Fractions are cut towards zero, so -2.7 gives -2 and 999999999999999.9 is not rounded up. Values
// beyond the range have to be clamped before the cast, since converting a double that does not fit
// is undefined in C++. The default -7 is no other case's result, so it shows plainly which values
// were refused: NaN, text and booleans.
TEST(RecordReads, WholeNumbersTruncateAndClampWithoutConverting) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Record value;
        rec::Whole whole;
    };
    const Case cases[] = {
        {Record(2.7), 2},
        {Record(-2.7), -2},
        {Record(-0.5), 0},
        {Record(999999999999999.9), 999999999999999},
        {Record(1e300), rec::WHOLE_MAX},
        {Record(-1e300), rec::WHOLE_MIN},
        {Record(std::numeric_limits<std::uint64_t>::max()), rec::WHOLE_MAX},
        {Record(LOWEST), rec::WHOLE_MIN},
        {Record(HIGHEST), rec::WHOLE_MAX},
        {Record(nan), -7},
        {Record("5"), -7},
        {Record(true), -7},
    };
    for (const auto& c : cases) EXPECT_EQ(rec::value_whole(c.value, -7), c.whole) << c.value.dump();
}

}  // namespace

// ---------------------------------------------------------------- what the content gets wrong

// Counts and times a game would spin on are brought into range at reading, and named.
TEST(DataManagerContent, ValuesOutOfRangeAreBoundedAndTold) {
    // Plain ASCII makes one byte per character, so the size of 24 checked below is also the number
    // of characters left from the 300.
    const std::string long_name(300, 'x');
    auto l = load_texts({
        {"data/ingredients.json", "[{\"id\": \"rice\"}]"},
        {"data/dishes.json", "[{\"id\": \"a\", \"required\": [\"rice\"], \"cut_clicks\": 1e9, \"heat_time\": -4, "
                             "\"price\": 5, \"name\": \"" + long_name + "\"}, "
                             "{\"id\": \"b\", \"required\": [\"rice\"], \"cut_clicks\": 3, \"heat_time\": 2.5}]"},
        {"data/customers.json", "[{\"id\": \"c\", \"patience\": 1e12}]"},
        {"data/levels.json", "[{\"customers_per_day\": 100000000}]"},
    });
    const DataManager& dm = *l->data;
    EXPECT_EQ(rec::whole(dm.dish("a"), "cut_clicks"), 50);
    // The default 9 differs from the expected 0 on purpose: it separates a value bounded from -4
    // to 0 from a field that was dropped while being bounded.
    EXPECT_DOUBLE_EQ(rec::real(dm.dish("a"), "heat_time", 9), 0);
    EXPECT_EQ(rec::whole(dm.dish("a"), "price"), 5);
    EXPECT_EQ(rec::text(dm.dish("a"), "name").size(), 24u);
    EXPECT_EQ(rec::whole(dm.dish("b"), "cut_clicks"), 3);   // values in range are left alone
    EXPECT_DOUBLE_EQ(rec::real(dm.dish("b"), "heat_time", 0), 2.5);
    EXPECT_EQ(rec::whole(dm.customer("c"), "patience"), 600);
    EXPECT_EQ(rec::whole(dm.level_cfg(1), "customers_per_day"), 60);
    const std::string err = l->err.str();
    // The notices give the file, the field, the range and the number of records with their ids.
    // Dish b is in range, so the dish notices count one record and name a alone.
    for (const char* told : {"dishes.json 的 cut_clicks 超出范围，已限制在 0..50：1 个（a）",
                             "dishes.json 的 heat_time 超出范围，已限制在 0..120：1 个（a）",
                             "dishes.json 的 name 太长，已截到 24 个字：1 个（a）",
                             "customers.json 的 patience 超出范围", "levels.json 的 customers_per_day 超出范围"})
        EXPECT_NE(err.find(told), std::string::npos) << told << "\n" << err;
}

// Ids that name nothing are counted with the first few, on the error log.
TEST(DataManagerContent, ReferencesToNothingAreTold) {
    auto l = load_texts({
        {"data/ingredients.json", "[{\"id\": \"rice\"}]"},
        {"data/dishes.json", "[{\"id\": \"a\", \"required\": [\"rice\", \"n1\", \"n2\"], \"optional\": [\"n3\", \"n4\"]}]"},
        {"data/levels.json", "[{\"unlock_dishes\": [\"a\", \"no_such_unlock_dishes\"]}]"},
        {"data/customers.json", "[{\"id\": \"c\", \"fixed_dish\": \"ghost\", \"dish_pool\": [\"a\"]}]"},
    });
    const std::string err = l->err.str();
    // Required and optional ingredients are counted together: n1 and n2 plus n3 and n4 make 4, of
    // which three are named before the ellipsis. References that resolve, like rice or the a in
    // dish_pool, are not counted.
    for (const char* told : {"dishes.json 的食材 引用了不存在的记录：4 个（n1, n2, n3, …）",
                             "levels.json 的 unlock_dishes 引用了不存在的记录：1 个（no_such_unlock_dishes）",
                             "customers.json 的菜 引用了不存在的记录：1 个（ghost）"})
        EXPECT_NE(err.find(told), std::string::npos) << told << "\n" << err;
    // Loading keeps a dish whose ingredients are unknown, but it cannot be cooked. As a is the one
    // dish in this table, the fallback dish has to be egg_rice.
    EXPECT_FALSE(l->data->can_cook("a"));
    EXPECT_EQ(l->data->fallback_dish_id(), "egg_rice");
}
