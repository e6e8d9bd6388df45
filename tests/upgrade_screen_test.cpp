// The level-up screen: the level line, title and description with the unlocked dishes,
// its one way out with the sound before the event, the pop-in entrance, and a shot.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/line_break.h"
#include "game/game_state.h"
#include "screens/upgrade_screen.h"
#include "support/headless.h"
#include "support/nodes.h"
#include "support/services_fixture.h"
#include "support/shots.h"
#include "support/sounds.h"

namespace fs = std::filesystem;

namespace {

using test_support::centre;
using test_support::Headless;
using test_support::named;
using test_support::ServicesFixture;
using test_support::sounding;

// Opens the level-up screen on a headless tree and checks what the player would see, hear and be
// able to press. A record goes into setup before the screen joins the tree; tests then find labels
// and the button by node name, and drive time with frames and input with keys and clicks. The
// tree's root owns the screen, so the rig keeps only a plain pointer to it. The services are
// declared before the headless tree and so outlive it, along with the screen that was built on
// them. The finished handler writes back into the rig, which therefore has to stay where it was
// made.
struct Rig {
    ServicesFixture f;
    Headless h;
    UpgradeScreen* screen = nullptr;
    int finished = 0;
    std::vector<std::string> heard;   // sounding when finished came

    // Connects the handler first, then fills the screen, then hands it to the root. One frame has
    // already run on return, so the entrance has begun but is far from over.
    UpgradeScreen& open(const Record& info) {
        auto s = std::make_unique<UpgradeScreen>(f.services);
        s->finished.connect([this] {
            ++finished;
            heard = sounding(f.audio);
        });
        s->setup(info);
        screen = &h.tree.root().add_child(std::move(s));
        h.frame();
        return *screen;
    }
    std::string text(const char* name) { return named<Label>(*screen, name).text(); }
    bool on_screen() { return test_support::is_live_child(h.tree.root(), screen); }
    // Read from the button's current place, so a test that wants to click it lets the entrance
    // finish first.
    Vec2 button_centre() {
        Button& b = named<Button>(*screen, "continue");
        return centre(b);
    }
};

constexpr const char* FIRST_SENTENCE = "新招牌挂上了，桌椅也擦亮了。";

TEST(UpgradeScreen, ShowsTheLevelsTheTitleAndTheDishesUnlocked) {
    struct Case {
        const char* name;
        Record info;
        const char* levels;
        const char* title;
        std::string description;
    };
    // Missing fields fall back: an empty record must read Lv.1 → Lv.2 with no title and the first
    // sentence alone. A figure that stays the same is left out, so customers 6 and 6 beside rent
    // 100 and 130 give only the rent.
    const std::vector<Case> cases = {
        {"three dishes, in unlock order",
         {{"old_level", 3}, {"new_level", 4}, {"title", "饭点排队 · 人气家常馆"},
          {"unlocked_names", {"鱼香肉丝", "红烧茄子", "韭菜盒子"}}},
         "Lv.3 → Lv.4", "饭点排队 · 人气家常馆",
         std::string(FIRST_SENTENCE) + "\n解锁新菜：" + keep_together("鱼香肉丝") + "、" + keep_together("红烧茄子") + "、" +
             keep_together("韭菜盒子")},
        {"one dish", {{"old_level", 9}, {"new_level", 10}, {"title", "灼语食堂 · 城市名店"}, {"unlocked_names", {"北京烤鸭"}}},
         "Lv.9 → Lv.10", "灼语食堂 · 城市名店", std::string(FIRST_SENTENCE) + "\n解锁新菜：" + keep_together("北京烤鸭")},
        {"no dishes", {{"old_level", 5}, {"new_level", 6}, {"title", "老街名馆"}, {"unlocked_names", Record::array()}},
         "Lv.5 → Lv.6", "老街名馆", FIRST_SENTENCE},
        {"names that are not a list", {{"old_level", 5}, {"new_level", 6}, {"unlocked_names", "红烧肉"}}, "Lv.5 → Lv.6", "",
         FIRST_SENTENCE},
        {"an empty result", Record::object(), "Lv.1 → Lv.2", "", FIRST_SENTENCE},
        {"rent and customers grow",
         {{"old_level", 1}, {"new_level", 2}, {"unlocked_names", {"豆浆"}}, {"old_rent", 100}, {"new_rent", 130},
          {"old_customers", 6}, {"new_customers", 8}},
         "Lv.1 → Lv.2", "",
         std::string(FIRST_SENTENCE) + "\n解锁新菜：" + keep_together("豆浆") + "\n房租 100 → 130 · 每天顾客 6 → 8"},
        {"only the rent", {{"old_rent", 100}, {"new_rent", 130}, {"old_customers", 6}, {"new_customers", 6}},
         "Lv.1 → Lv.2", "", std::string(FIRST_SENTENCE) + "\n房租 100 → 130"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.open(c.info);
        EXPECT_EQ(rig.text("headline"), "升 级 成 功 ！");
        EXPECT_EQ(rig.text("levels"), c.levels);
        EXPECT_EQ(rig.text("level_title"), c.title);
        EXPECT_EQ(rig.text("description"), c.description);
        EXPECT_EQ(named<Button>(*rig.screen, "continue").text(), "继续经营 ▶");
    }
}

// A long list wraps between names only, never inside one.
TEST(UpgradeScreen, TheDishListBreaksOnlyBetweenNames) {
    Rig rig;
    const std::vector<std::string> names = {"鱼香肉丝", "红烧茄子", "韭菜盒子", "糖醋里脊", "宫保鸡丁",
                                            "酸辣土豆丝", "番茄炒蛋", "地三鲜", "水煮牛肉", "麻婆豆腐"};
    rig.open({{"old_level", 3}, {"new_level", 4}, {"unlocked_names", names}});
    Label& description = named<Label>(*rig.screen, "description");
    ASSERT_GT(description.size().x, 0);
    // Wraps the label's text again with the game font at the label's own size and width, to get at
    // the single lines.
    const std::vector<std::string> lines =
        wrap_text(*test_support::game_font(), description.font_size(), description.text(),
                  static_cast<int>(description.size().x));
    // With one line the loop below would check nothing; three lines give at least two breaks to
    // look at.
    ASSERT_GE(lines.size(), 3u);
    // The last line is left out, since it ends with a dish name and not at a break.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The three allowed endings are the comma between names, the colon that opens the list and
        // the full stop of the first sentence.
        EXPECT_TRUE(line.ends_with("、") || line.ends_with("：") || line.ends_with("。")) << line;
    }
}

TEST(UpgradeScreen, AResultWithoutATitleKeepsTheRestInPlace) {
    // The two records differ only in the title, so any shift of the other nodes comes from its
    // absence.
    Rig with, without;
    with.open({{"old_level", 1}, {"new_level", 2}, {"title", "街坊认可 · 街角小食堂"}});
    without.open({{"old_level", 1}, {"new_level", 2}});
    EXPECT_EQ(without.text("level_title"), "");
    for (const char* name : {"levels", "description"})
        EXPECT_EQ(named<Label>(*with.screen, name).position(), named<Label>(*without.screen, name).position()) << name;
    EXPECT_EQ(named<Button>(*with.screen, "continue").position(), named<Button>(*without.screen, "continue").position());
}

TEST(UpgradeScreen, AGameStatesLevelUpReadsAsItsScreen) {
    Rig rig;
    GameState& s = rig.f.state;
    s.new_game();
    s.coins = 500;
    s.rep = 20;
    s.served_total = 20;
    Record info = s.do_upgrade();
    // If the coins, reputation and served count above did not pay for the upgrade, the comparisons
    // below would mean nothing.
    ASSERT_TRUE(rec::flag(info, "ok"));
    rig.open(info);
    EXPECT_EQ(rig.text("levels"), "Lv.1 → Lv.2");
    EXPECT_EQ(rig.text("level_title"), rec::text(s.level_config(), "title"));
    std::string names;
    for (const std::string& n : rec::text_list(rec::list(info, "unlocked_names")))
        names += (names.empty() ? "" : "、") + keep_together(n);
    ASSERT_FALSE(names.empty());
    // the rent and the day's customers of the two levels, as the catalogue has them
    const Record& before = rig.f.data.levels.at(0);
    // Read after the upgrade, so this is the configuration of level 2, while entry 0 of the list
    // is level 1.
    const Record& after = s.level_config();
    std::string changes;
    // Builds the expected last line: the first figure that changed starts it with a line break, a
    // later one is joined by a dot, and equal figures add nothing.
    auto change = [&](const char* name, const char* key) {
        const rec::Whole a = rec::whole(before, key), b = rec::whole(after, key);
        if (a == b) return;
        changes += (changes.empty() ? "\n" : " · ") + std::string(name) + " " + std::to_string(a) + " → " + std::to_string(b);
    };
    change("房租", "rent");
    change("每天顾客", "customers_per_day");
    EXPECT_EQ(rig.text("description"), std::string(FIRST_SENTENCE) + "\n解锁新菜：" + names + changes);
}

TEST(UpgradeScreen, TheButtonIsTheOnlyWayOut) {
    Rig rig;
    // Without the sound loaded, the checks on what is heard would fail for a reason that has
    // nothing to do with the screen.
    ASSERT_TRUE(rig.f.audio.streams.count("success")) << "the sounds are generated by the build (target sounds)";
    rig.open({{"old_level", 2}, {"new_level", 3}});
    // Lets the entrance finish, so the clicks meet the screen at its full size.
    rig.h.run(0.4);
    rig.h.tree.key(Key::Escape);
    rig.h.tree.click({60, 60});      // the dimmed play screen
    rig.h.tree.click({640, 200});    // the panel itself
    rig.h.frame();
    EXPECT_EQ(rig.finished, 0);
    EXPECT_TRUE(rig.on_screen());
    EXPECT_TRUE(sounding(rig.f.audio).empty());

    const Vec2 at = rig.button_centre();
    rig.h.tree.click(at);
    // No frame runs between the two clicks, so the screen itself has to ignore the second one.
    rig.h.tree.click(at);   // a second press before the screen is gone
    EXPECT_EQ(rig.finished, 1);
    // The list was taken inside the finished handler, so it holds the sound only if that was
    // started before the event went out.
    EXPECT_EQ(rig.heard, std::vector<std::string>{"success"}) << "the sound comes before the event";
    EXPECT_EQ(sounding(rig.f.audio), std::vector<std::string>{"success"});
    // The screen leaves the tree by the next frame; only then can its absence be checked.
    rig.h.frame();
    EXPECT_FALSE(rig.on_screen());
}

TEST(UpgradeScreen, PopsInFromTheCornerWithASlightOvershoot) {
    Rig rig;
    rig.open({{"old_level", 2}, {"new_level", 3}});
    EXPECT_EQ(rig.screen->pivot(), Vec2(0, 0));
    EXPECT_LT(rig.screen->opacity(), 0.1f);
    // Still the state after the single frame that open() runs.
    EXPECT_LT(rig.screen->scale().x, 0.94f);
    float widest = 0;
    // Steps of 1/60 up to 0.34 make 21 frames. The largest scale is kept along the way, because
    // the overshoot may have shrunk again by the last one.
    for (double t = 0; t < 0.34; t += 1.0 / 60) {
        rig.h.frame();
        widest = std::max(widest, rig.screen->scale().x);
    }
    EXPECT_GT(widest, 1.0f) << "the back curve passes 1 before settling";
    EXPECT_FLOAT_EQ(rig.screen->opacity(), 1.0f) << "the fade takes 0.3 s";
    // A little more time for the scale to settle at exactly 1, after the fade is already complete.
    rig.h.run(0.05);
    EXPECT_FLOAT_EQ(rig.screen->scale().x, 1.0f);
    EXPECT_FLOAT_EQ(rig.screen->scale().y, 1.0f);
}

// Compares no pixels: it passes when the picture is written, which leaves the look to whoever
// opens it.
TEST(UpgradeScreen, Shot) {
    const fs::path shots = test_support::shots_dir();
    Rig rig;
    rig.open({{"old_level", 3}, {"new_level", 4}, {"title", "饭点排队 · 人气家常馆"},
              {"unlocked_names", {"鱼香肉丝", "红烧茄子", "韭菜盒子", "酸梅汤"}}});
    rig.h.run(0.5);
    EXPECT_EQ(rig.h.screen.save_png(shots / "upgrade.png"), 0);
}

}  // namespace
