// Damaged content never makes the game unwinnable: with a data file missing, empty,
// unparsable or holding nothing usable, a new game's first day is still played to its
// settlement through the real main screen. tools/content_mutants runs the same player
// over every wrong type of every key.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <fstream>
#include <functional>
#include <iterator>

#include "support/child_process.h"
#include "support/content_day.h"
#include "support/services_fixture.h"

namespace {

using test_support::shipped_game_dir;
using test_support::TempDir;

struct DamageCase {
    const char* name;
    std::map<std::string, std::optional<std::string>> files;   // nullopt: missing
};

TEST(MainContent, ADayIsPlayedAndSettledWhateverTheDataFiles) {
    const std::optional<std::string> missing;
    const DamageCase cases[] = {
        {"dishes missing", {{"data/dishes.json", missing}}},
        {"dishes empty", {{"data/dishes.json", ""}}},
        {"dishes unparsable", {{"data/dishes.json", "[{\"id\": \"egg_rice\", \"required\": [\"rice\""}}},
        {"dishes an empty list", {{"data/dishes.json", "[]"}}},
        {"dishes without usable ids", {{"data/dishes.json", "[{\"id\": 1, \"name\": \"蛋炒饭\"}, {\"name\": \"x\"}, 3]"}}},
        {"ingredients missing", {{"data/ingredients.json", missing}}},
        {"ingredients without ids", {{"data/ingredients.json", "[{\"name\": \"米饭\"}, {\"id\": 2}]"}}},
        {"dishes and ingredients missing", {{"data/dishes.json", missing}, {"data/ingredients.json", missing}}},
        {"customers missing", {{"data/customers.json", missing}}},
        {"customers unparsable", {{"data/customers.json", "[{\"id\": "}}},
        {"customers of the wrong kinds", {{"data/customers.json", "[1, \"regular\", null, {\"id\": []}]"}}},
        {"customers an object", {{"data/customers.json", "{\"regular\": {\"name\": \"熟客\"}}"}}},
        {"levels missing", {{"data/levels.json", missing}}},
        {"every file missing",
         {{"data/ingredients.json", missing}, {"data/dishes.json", missing}, {"data/customers.json", missing},
          {"data/dialogues.json", missing}, {"data/levels.json", missing}, {"data/story.json", missing},
          {"data/staff.json", missing}, {"data/rival.json", missing}, {"data/equipment.json", missing},
          {"data/rival_taunts.json", missing}, {"data/art_map.json", missing}}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game, user;
        content_day::make_game_folder(game.path, shipped_game_dir(), c.files);
        const content_day::Outcome day = content_day::play_first_day(game.path, user.path);
        EXPECT_TRUE(day.settled) << "stuck in " << day.where << " after " << day.customers << " customers\n"
                                 << day.report << day.errors;
        EXPECT_GT(day.customers, 0);
    }
}

// Values the content gives that would spin or stall a day (a billion cuts, a level
// unlocking a dish that does not exist, patience of ages, a hundred million customers)
// still end in a settled day, in a child so that a hang fails instead of waiting.
TEST(MainContent, ExtremeValuesStillSettleTheDay) {
    auto edited = [](const char* file, const std::function<void(Record&)>& edit) {
        std::ifstream in(shipped_game_dir() / file, std::ios::binary);
        Record doc = Record::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        for (Record& r : doc) edit(r);
        return doc.dump();
    };
    const DamageCase cases[] = {
        {"a billion cuts", {{"data/dishes.json", edited("data/dishes.json", [](Record& d) { d["cut_clicks"] = 1e9; })}}},
        {"unlocks of no dish",
         {{"data/levels.json", edited("data/levels.json", [](Record& l) { l["unlock_dishes"] = {"no_such_unlock_dishes"}; })}}},
        {"huge counts",
         {{"data/levels.json", edited("data/levels.json", [](Record& l) { l["customers_per_day"] = 1e8; })},
          {"data/customers.json", edited("data/customers.json", [](Record& c) { c["patience"] = 1e12; })}}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game, user;
        content_day::make_game_folder(game.path, shipped_game_dir(), c.files);
        const auto outcome = test_support::run_in_child([&]() -> std::string {
            const content_day::Outcome day = content_day::play_first_day(game.path, user.path);
            if (!day.settled) return "stuck in " + day.where + " after " + std::to_string(day.customers) + " customers";
            return "";
        }, 60);
        EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal << " (SIGALRM: it hung)";
        EXPECT_EQ(outcome.message, "");
    }
}

}  // namespace
