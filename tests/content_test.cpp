// The shipped content under data/, loaded through the real catalogue: everything the
// rules and the screenshot run rely on must be there and must point at things that exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/data_manager.h"
#include "game/records.h"

namespace {

constexpr int LEVELS = 10;
constexpr std::size_t DISH_COUNT = 39;

class ContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out_ = std::make_unique<std::ostringstream>();
        err_ = std::make_unique<std::ostringstream>();
        data_ = std::make_unique<DataManager>(ZHUOYU_BUILD_GAME_DIR, *out_, *err_);
    }
    static void TearDownTestSuite() {
        data_.reset();
        out_.reset();
        err_.reset();
    }

    static const DataManager& data() { return *data_; }

    static std::set<std::string> ids(const std::vector<Record>& list) {
        std::set<std::string> out;
        for (const Record& r : list) out.insert(rec::text(r, "id"));
        return out;
    }

    static std::unique_ptr<std::ostringstream> out_;
    static std::unique_ptr<std::ostringstream> err_;
    static std::unique_ptr<DataManager> data_;
};

std::unique_ptr<std::ostringstream> ContentTest::out_;
std::unique_ptr<std::ostringstream> ContentTest::err_;
std::unique_ptr<DataManager> ContentTest::data_;

TEST_F(ContentTest, LoadsEveryFileWithoutErrors) {
    EXPECT_TRUE(data().load_errors.empty()) << err_->str();
    EXPECT_EQ(out_->str().rfind("DATA_OK ", 0), 0u) << out_->str();
    EXPECT_EQ(data().levels.size(), static_cast<std::size_t>(LEVELS));
    EXPECT_EQ(data().dish_list.size(), DISH_COUNT);
}

// A record whose id repeats is shadowed in the index (or, for staff and equipment,
// never found), so a copy-pasted entry silently disappears.
TEST_F(ContentTest, IdsAreUniqueInEveryFile) {
    const std::vector<std::pair<const char*, const std::vector<Record>*>> files = {
        {"ingredients", &data().ingredient_list}, {"dishes", &data().dish_list},
        {"customers", &data().customer_list},     {"dialogues", &data().dialogues},
        {"staff", &data().staff_list},            {"rival", &data().rival_events},
        {"equipment", &data().equipment_list},
    };
    for (const auto& [name, list] : files) {
        std::set<std::string> seen;
        for (const Record& r : *list) {
            const std::string id = rec::text(r, "id");
            EXPECT_FALSE(id.empty()) << name << ": a record without id";
            EXPECT_TRUE(seen.insert(id).second) << name << ": duplicate id " << id;
        }
    }
}

TEST_F(ContentTest, EveryReferenceResolves) {
    const auto ingredients = ids(data().ingredient_list);
    for (const Record& d : data().dish_list) {
        const std::string id = rec::text(d, "id");
        const auto required = rec::text_list(rec::list(d, "required"));
        EXPECT_FALSE(required.empty()) << id << " needs at least one ingredient";
        for (const auto& key : {"required", "optional"}) {
            for (const std::string& ing : rec::text_list(rec::list(d, key))) {
                EXPECT_TRUE(ingredients.count(ing)) << id << " " << key << " names unknown " << ing;
            }
        }
    }
    for (const Record& c : data().customer_list) {
        const std::string id = rec::text(c, "id");
        const std::string fixed = rec::text(c, "fixed_dish");
        if (!fixed.empty()) {
            EXPECT_TRUE(data().has_dish(fixed)) << id << " fixed_dish " << fixed;
        }
        for (const std::string& dish : rec::text_list(rec::list(c, "dish_pool"))) {
            EXPECT_TRUE(data().has_dish(dish)) << id << " dish_pool names " << dish;
        }
    }
    for (int lv = 1; lv <= LEVELS; ++lv) {
        for (const std::string& dish : rec::text_list(rec::list(data().level_cfg(lv), "unlock_dishes"))) {
            EXPECT_TRUE(data().has_dish(dish)) << "level " << lv << " unlocks " << dish;
        }
    }
    const auto customers = ids(data().customer_list);
    for (const Record& line : data().dialogues) {
        const std::string type = rec::text(line, "customer_type", "any");
        EXPECT_TRUE(type == "any" || customers.count(type))
            << rec::text(line, "id") << " is spoken by unknown customer type " << type;
    }
}

// Every unlock list together names each dish exactly once, and the level the shop shows
// for a dish is the level that really unlocks it.
TEST_F(ContentTest, LevelUnlocksPartitionTheDishes) {
    std::map<std::string, int> unlocked_at;
    for (int lv = 1; lv <= LEVELS; ++lv) {
        for (const std::string& dish : rec::text_list(rec::list(data().level_cfg(lv), "unlock_dishes"))) {
            EXPECT_TRUE(unlocked_at.emplace(dish, lv).second)
                << dish << " is unlocked at level " << unlocked_at[dish] << " and again at " << lv;
        }
    }
    EXPECT_EQ(unlocked_at.size(), data().dish_list.size());
    for (const Record& d : data().dish_list) {
        const std::string id = rec::text(d, "id");
        auto it = unlocked_at.find(id);
        ASSERT_NE(it, unlocked_at.end()) << id << " is never unlocked";
        EXPECT_EQ(rec::whole(d, "unlock_level", 1), it->second) << id;
    }
    EXPECT_EQ(unlocked_at["egg_rice"], 1);
}

// A level without thresholds can never be left, and one whose needs fall behind the
// previous level is passed the day it is reached.
TEST_F(ContentTest, LevelThresholdsRiseAndOnlyTheTopLevelHasNone) {
    rec::Whole last_served = 0;
    rec::Whole last_rep = 0;
    for (int lv = 1; lv < LEVELS; ++lv) {
        const Record& cfg = data().level_cfg(lv);
        for (const auto& key : {"cost_next", "rep_next", "served_next"}) {
            EXPECT_TRUE(rec::find(cfg, key) && rec::find(cfg, key)->is_number()) << "level " << lv << " " << key;
        }
        EXPECT_GT(rec::whole(cfg, "served_next"), last_served) << "level " << lv;
        EXPECT_GT(rec::whole(cfg, "rep_next"), last_rep) << "level " << lv;
        last_served = rec::whole(cfg, "served_next");
        last_rep = rec::whole(cfg, "rep_next");
    }
    EXPECT_FALSE(rec::has(data().level_cfg(LEVELS), "cost_next"));
    const std::vector<std::pair<int, const char*>> stages = {{1, "A"}, {3, "B"}, {6, "C"}, {9, "D"}, {10, "D"}};
    for (const auto& [lv, stage] : stages) EXPECT_EQ(rec::text(data().level_cfg(lv), "stage"), stage) << lv;
}

TEST_F(ContentTest, HeatZonesAndTimesAreUsable) {
    for (const Record& d : data().dish_list) {
        const std::string id = rec::text(d, "id");
        const Record& zone = rec::list(d, "heat_zone");
        ASSERT_EQ(zone.size(), 2u) << id;
        ASSERT_TRUE(zone[0].is_number() && zone[1].is_number()) << id;
        const double a = rec::value_real(zone[0], -1.0);
        const double b = rec::value_real(zone[1], -1.0);
        EXPECT_TRUE(0.0 <= a && a < b && b <= 1.0) << id << " [" << a << ", " << b << "]";
        EXPECT_GT(rec::real(d, "heat_time", 0.0), 0.0) << id;
        // the cost is booked on the coin scale, the price tenfold
        EXPECT_LT(rec::real(d, "cost", 0.0), rec::real(d, "price", 0.0) * 10) << id;
        EXPECT_GT(rec::real(d, "cost", 0.0), rec::real(d, "price", 0.0)) << id << ": a cost on the price scale";
    }
}

// The basket shows a category tab for each of these four; an ingredient in any other
// category is reachable only under "全部", and a bad colour draws nothing.
TEST_F(ContentTest, IngredientsUseTheBasketCategoriesAndRealColours) {
    const std::set<std::string> categories = {"主食", "素菜", "荤菜", "调味"};
    const std::regex colour("#[0-9A-Fa-f]{6}");
    for (const Record& ing : data().ingredient_list) {
        const std::string id = rec::text(ing, "id");
        EXPECT_TRUE(categories.count(rec::text(ing, "category", "素菜"))) << id;
        EXPECT_TRUE(std::regex_match(rec::text(ing, "color"), colour)) << id;
    }
    for (const char* id : {"scallion", "egg", "rice"}) EXPECT_TRUE(rec::has(data().ingredient(id), "name")) << id;
}

TEST_F(ContentTest, IdsNamedByTheRulesExist) {
    for (const char* id : {"regular", "linxiaoman", "blogger", "mystery"}) {
        EXPECT_FALSE(rec::is_empty(data().customer(id))) << id;
    }
    EXPECT_TRUE(std::any_of(data().customer_list.begin(), data().customer_list.end(), [](const Record& c) {
        return rec::text(c, "special") == "no_scallion";
    }));
    EXPECT_EQ(rec::text(data().dish("egg_rice"), "name"), "蛋炒饭");
    EXPECT_EQ(rec::text(data().dish("pidan_shourouzhou"), "method"), "煮");

    const Record& waiter = data().staff("xiaochen");
    EXPECT_EQ(rec::text(waiter, "role"), "waiter");
    EXPECT_EQ(rec::whole(waiter, "unlock_level", 1), 2);
    // with only one person the two-person limit could never be met
    EXPECT_GE(data().staff_list.size(), 3u);

    EXPECT_FALSE(rec::is_empty(data().story_entry("ch10")));
    EXPECT_TRUE(rec::flag(data().story_entry("ch10"), "ending"));
    EXPECT_TRUE(std::any_of(data().rival_events.begin(), data().rival_events.end(), [](const Record& e) {
        return rec::text(e, "id") == "rival-kitchen-busted";
    }));
}

// Levels are found by the `level` key, not by position: a gap or a twin breaks the shop.
TEST_F(ContentTest, StoveHasLevelsOneToFiveGettingBetter) {
    const Record& levels = rec::list(data().equipment("stove"), "levels");
    std::map<rec::Whole, const Record*> by_level;
    for (const Record& e : levels) EXPECT_TRUE(by_level.emplace(rec::whole(e, "level"), &e).second);
    ASSERT_EQ(by_level.size(), 5u);
    EXPECT_EQ(by_level.begin()->first, 1);
    EXPECT_EQ(by_level.rbegin()->first, 5);
    EXPECT_EQ(rec::whole(*by_level[1], "cost"), 0);
    for (rec::Whole lv = 2; lv <= 5; ++lv) {
        const Record& lower = *by_level[lv - 1];
        const Record& upper = *by_level[lv];
        EXPECT_GT(rec::whole(upper, "cost"), 0) << lv;
        EXPECT_LT(rec::real(upper, "heat_time_mult", 1.0), rec::real(lower, "heat_time_mult", 1.0)) << lv;
        EXPECT_GT(rec::real(upper, "zone_bonus", 0.0), rec::real(lower, "zone_bonus", 0.0)) << lv;
    }
}

// The first level's day events are filtered down to harmless ones; too few leave the
// first days monotonous, none lets harmful ones through.
TEST_F(ContentTest, FirstLevelHasAtLeastFourHarmlessEvents) {
    std::size_t harmless = 0;
    for (const Record* e : data().rival_candidates(1)) {
        const Record& fx = rec::object(*e, "effects");
        if (rec::whole(fx, "customer_delta", 0) >= 0 && rec::real(fx, "tips_mult", 1.0) >= 1.0 &&
            rec::real(fx, "cost_mult", 1.0) <= 1.05) {
            ++harmless;
        }
    }
    EXPECT_GE(harmless, 4u);
}

TEST_F(ContentTest, EveryDialogueOffersThreeRepliesWithOneRight) {
    ASSERT_FALSE(data().dialogues.empty());
    for (const Record& line : data().dialogues) {
        const std::string id = rec::text(line, "id");
        const Record& options = rec::list(line, "options");
        ASSERT_EQ(options.size(), 3u) << id;
        const auto right = std::count_if(options.begin(), options.end(),
                                         [](const Record& o) { return rec::flag(o, "correct"); });
        EXPECT_EQ(right, 1) << id;
        for (const Record& o : options) EXPECT_FALSE(rec::text(o, "text").empty()) << id;
        EXPECT_FALSE(rec::text(line, "customer_line").empty()) << id;
    }
}

// Chapters ch1–ch10 and the taunts of levels 1–10 are all played (level 1's as the first
// day's card, the others as scenes after a level-up); a missing one is skipped in
// silence, and an unknown speaker loses the portrait.
TEST_F(ContentTest, ChaptersAndTauntsAreCompleteWithKnownSpeakers) {
    const std::set<std::string> speakers = {"旁白", "主角", "贺满仓", "贺子谦", "王阿姨", "林小满", "小陈", "桃子"};
    auto check_lines = [&](const Record& scene, const std::string& name) {
        const Record& lines = rec::list(scene, "lines");
        EXPECT_FALSE(lines.empty()) << name;
        for (const Record& l : lines) {
            EXPECT_TRUE(speakers.count(rec::text(l, "speaker", "旁白"))) << name << ": " << rec::text(l, "speaker");
            EXPECT_FALSE(rec::text(l, "text").empty()) << name;
        }
    };
    for (int lv = 1; lv <= LEVELS; ++lv) {
        const std::string ch = "ch" + std::to_string(lv);
        const Record& entry = data().story_entry(ch);
        ASSERT_FALSE(rec::is_empty(entry)) << ch;
        check_lines(entry, ch);
        ASSERT_TRUE(data().rival_taunt_by_level.count(lv)) << "taunt " << lv;
        const Record& taunt = data().rival_taunt(lv);
        if (lv == 1) {
            EXPECT_FALSE(rec::text(taunt, "event_text").empty());
            for (const Record& l : rec::list(taunt, "lines")) {
                EXPECT_TRUE(speakers.count(rec::text(l, "speaker", "旁白"))) << "taunt 1: " << rec::text(l, "speaker");
            }
        } else {
            check_lines(taunt, "taunt " + std::to_string(lv));
        }
    }
}

}  // namespace
