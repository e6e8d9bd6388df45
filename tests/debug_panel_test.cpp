// The debug panel: each shortcut's change to the state with its refresh and changed(),
// meeting the level-up needs without lowering anything, unlocking every dish once,
// the settlement jump's order of events, closing, and the labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/color_rect.h"
#include "screens/debug_panel.h"
#include "support/game_folder.h"
#include "support/headless.h"
#include "support/pixels.h"
#include "support/nodes.h"
#include "support/services_fixture.h"
#include "support/shots.h"
#include "support/sounds.h"

namespace fs = std::filesystem;

namespace {

using test_support::centre;
using test_support::Headless;
using test_support::playing;
using test_support::ServicesFixture;
using test_support::TempDir;

// Returns everything after the first line break, further breaks included, or an empty string when
// there is none.
std::string second_line(const std::string& text) {
    std::size_t nl = text.find('\n');
    return nl == std::string::npos ? "" : text.substr(nl + 1);
}

struct DebugTest : ::testing::Test {
    // Declared before the tree so that it is destroyed after it: the panel in the tree uses these
    // services until its end.
    ServicesFixture s{ZHUOYU_BUILD_GAME_DIR};
    Headless h;
    // Borrowed from the tree. After the panel closes and a frame has run it no longer exists, so
    // tests then look only at the tree and the recorded events.
    DebugPanel* panel = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        // Several tests expect no click to play. Without the stream loaded, that would hold for
        // the wrong reason.
        ASSERT_TRUE(s.audio.streams.count("click"));
        s.state.new_game();
        panel = &h.tree.root().add_child<DebugPanel>(s.services);
        // The three signals write into one list, so a test can check their order as well as their
        // number.
        panel->changed.connect([this] { events.push_back("changed"); });
        panel->closed.connect([this] { events.push_back("closed"); });
        panel->skip_day_requested.connect([this] { events.push_back("skip_day"); });
        h.frame();
    }
    // Builds the expected hint from the state's own progress record, which keeps the catalogue's
    // level needs out of the tests.
    std::string hint_for(const GameState& gs) {
        Record up = gs.upgrade_progress();
        auto pair = [&](const char* a, const char* b) {
            return std::to_string(rec::whole(up, a)) + "/" + std::to_string(rec::whole(up, b));
        };
        return "升级需：金币 " + pair("coins", "coins_need") + " · 口碑 " + pair("rep", "rep_need") + " · 顾客 " +
               pair("served", "served_need");
    }
};

TEST_F(DebugTest, TheLabelsShowTheFiguresAndTheSavePathBeforeAnySaveExists) {
    // Writing to the state doesn't update the labels by itself; they follow at refresh().
    s.state.level = 3;
    s.state.day = 12;
    s.state.coins = 450;
    s.state.rep = 33;
    s.state.served_total = 41;
    panel->refresh();
    // Makes sure the path on the label is shown without a save file behind it.
    ASSERT_FALSE(s.saves.has_save());
    EXPECT_EQ(panel->info_label->text(),
              "Lv.3 第12天 金币450 口碑33 累计顾客41\n存档：" + s.saves.save_path_text());
    EXPECT_NE(second_line(panel->info_label->text()).find(SaveManager::SAVE_FILE_NAME), std::string::npos);
    EXPECT_EQ(panel->upgrade_hint->text(), hint_for(s.state));
    EXPECT_NE(panel->upgrade_hint->text().find("金币 450/"), std::string::npos);
}

TEST_F(DebugTest, AtTheTopLevelTheHintReadsFull) {
    s.state.level = GameState::MAX_LEVEL;
    panel->refresh();
    EXPECT_EQ(panel->upgrade_hint->text(), "已满级");
}

TEST_F(DebugTest, EachAddButtonChangesItsFigureRefreshesAndReportsSilently) {
    struct Case {
        Button* button;
        const char* text;
        // Points into the live state, so one loop can read and set whichever figure its button
        // changes.
        rec::Whole* field;
        rec::Whole step;
        const char* shown;  // how the info label shows the new value
    };
    // The starting values differ, and one is negative, so each sum is easy to tell apart: 5 + 1000
    // = 1005, -4 + 20 = 16 and 2 + 10 = 12.
    s.state.coins = 5;
    s.state.rep = -4;
    s.state.served_total = 2;
    panel->refresh();
    const Case cases[] = {{panel->coins_btn, "+1000 金币", &s.state.coins, 1000, "金币1005"},
                          {panel->rep_btn, "+20 口碑", &s.state.rep, 20, "口碑16"},
                          {panel->served_btn, "+10 累计顾客", &s.state.served_total, 10, "累计顾客12"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->text(), c.text);
        const rec::Whole before = *c.field;
        // Emptied for each button, so the check below sees the signals of this click alone.
        events.clear();
        h.tree.click(centre(*c.button));
        EXPECT_EQ(*c.field, before + c.step) << c.text;
        EXPECT_NE(panel->info_label->text().find(c.shown), std::string::npos) << panel->info_label->text();
        EXPECT_EQ(panel->upgrade_hint->text(), hint_for(s.state));
        EXPECT_EQ(events, std::vector<std::string>{"changed"}) << c.text;
        EXPECT_EQ(playing(s.audio, "click"), 0) << c.text << " plays no sound";
    }
    // near the top of the whole-number range a gift stops there instead of wrapping around
    for (const Case& c : cases) {
        *c.field = rec::WHOLE_MAX - 1;
        h.frame(1.0);   // long after the last click, so this is no double click
        h.tree.click(centre(*c.button));
        // The figure was one below the limit, so even the smallest step, 10, would go past it.
        EXPECT_EQ(*c.field, rec::WHOLE_MAX) << c.text;
    }
}

TEST_F(DebugTest, MeetingTheUpgradeRaisesOnlyWhatIsShort) {
    const Record& cfg = s.state.level_config();
    const rec::Whole coins_need = rec::whole(cfg, "cost_next"), rep_need = rec::whole(cfg, "rep_next"),
                     served_need = rec::whole(cfg, "served_next");
    // With a need of zero there would be nothing to raise, and the test would prove little.
    ASSERT_GT(coins_need, 0);
    // The three figures cover the different cases: coins above the need, reputation at zero and
    // served customers one short. Only the last two may move, and only up to the need.
    s.state.coins = coins_need + 777;
    s.state.rep = 0;
    s.state.served_total = served_need - 1;
    // The handler is called directly, so this test doesn't depend on where the button lies.
    panel->_on_meet_upgrade_pressed();
    EXPECT_EQ(s.state.coins, coins_need + 777) << "a value above its need stays";
    EXPECT_EQ(s.state.rep, rep_need);
    EXPECT_EQ(s.state.served_total, served_need);
    EXPECT_TRUE(s.state.can_upgrade());
    EXPECT_EQ(events, std::vector<std::string>{"changed"});

    const Record up = s.state.upgrade_progress();
    EXPECT_EQ(panel->upgrade_hint->text(), hint_for(s.state));
    EXPECT_GE(rec::whole(up, "coins"), rec::whole(up, "coins_need"));
    EXPECT_GE(rec::whole(up, "rep"), rec::whole(up, "rep_need"));
    EXPECT_GE(rec::whole(up, "served"), rec::whole(up, "served_need"));
}

TEST_F(DebugTest, UnlockingEveryDishAppendsEachIdOnceInCatalogueOrder) {
    // The expected list starts with what is unlocked already and keeps that order; the missing
    // dishes follow in catalogue order.
    std::vector<std::string> want = s.state.unlocked;
    for (const Record& d : s.data.dish_list) {
        std::string id = rec::text(d, "id");
        if (std::find(want.begin(), want.end(), id) == want.end()) want.push_back(id);
    }
    // At least one dish must still be locked, or the first press would have nothing to add.
    ASSERT_GT(want.size(), s.state.unlocked.size());
    panel->_on_unlock_all_pressed();
    EXPECT_EQ(s.state.unlocked, want);
    panel->_on_unlock_all_pressed();
    EXPECT_EQ(s.state.unlocked, want) << "a second press adds nothing";
    // The second press changes nothing in the list but still reports changed.
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "changed"}));
}

TEST(DebugUnlock, DishesWithoutAnIdAreSkipped) {
    TempDir game;
    test_support::write_text(game.path / "data/dishes.json",
        R"([{"id": "egg_rice", "name": "蛋炒饭"}, {"name": "无名菜"}, {"id": "", "name": "空号"},
              {"id": 7, "name": "数字号"}, {"id": "noodles", "name": "阳春面"}, {"id": "noodles", "name": "重复"}])");
    ServicesFixture s(game.path);
    s.state.new_game();
    ASSERT_EQ(s.state.unlocked, std::vector<std::string>{"egg_rice"});
    Headless h;
    auto& panel = h.tree.root().add_child<DebugPanel>(s.services);
    h.frame();
    panel._on_unlock_all_pressed();
    // The dish without an id and the one with an empty id are left out. The number 7 is read as
    // the text "7", and the second "noodles" is already in the list by the time it comes up.
    EXPECT_EQ(s.state.unlocked, (std::vector<std::string>{"egg_rice", "7", "noodles"}));
}

TEST_F(DebugTest, TheSettlementJumpClosesFirstThenAsksForTheSkip) {
    EXPECT_EQ(panel->skip_btn->text(), "跳到本日结算");
    // Stays at -1 if the listener below never runs, which can't be mistaken for a count of clicks.
    int clicks_at_close = -1;
    // Counts at the moment closed is emitted, which shows that the click sounds before the
    // listeners hear of the closing.
    panel->closed.connect([&] { clicks_at_close = playing(s.audio, "click"); });
    h.tree.click(centre(*panel->skip_btn));
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "skip_day"}));
    EXPECT_EQ(clicks_at_close, 1) << "the jump sounds its click through closing";
    EXPECT_EQ(playing(s.audio, "click"), 1);
    // The removal waits for the frame, so until here the panel can still be used.
    h.frame();
    EXPECT_EQ(h.tree.root().child_count(), 0u) << "the panel removes itself";
}

TEST_F(DebugTest, TheCloseButtonClosesOnceAndRemovesThePanel) {
    EXPECT_EQ(panel->close_btn->text(), "关闭（F2）");
    h.tree.click(centre(*panel->close_btn));
    panel->close_self();  // e.g. the key arrives in the same frame
    // After the first closing, both another close and a skip are ignored: no second closed, no
    // skip_day and no second click.
    panel->_on_skip_day_pressed();
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    EXPECT_EQ(playing(s.audio, "click"), 1);
    h.frame();
    EXPECT_EQ(h.tree.root().child_count(), 0u);
}

TEST(DebugClose, AListenerMayDestroyThePanelOutrightOnClosed) {
    ServicesFixture s(ZHUOYU_BUILD_GAME_DIR);
    Headless h;
    auto& panel = h.tree.root().add_child<DebugPanel>(s.services);
    h.frame();
    // remove_child() destroys the panel while its own handler is still emitting closed. After that
    // signal the handler may not touch a member, and that includes the signal asking for the skip.
    panel.closed.connect([&] { h.tree.root().remove_child(panel); });
    panel._on_skip_day_pressed();  // must not touch the destroyed panel
    EXPECT_EQ(h.tree.root().child_count(), 0u);
    // One more frame would bring out a removal still queued for the panel that is already gone.
    h.frame();
}

TEST_F(DebugTest, ThePlayScreenBeneathCannotBeClicked) {
    auto& under = h.tree.root().add_child(UiKit::button("下面", 20, {200, 60}));
    UiKit::place(under, {40, 300}, {200, 60});
    // The button was added after the panel and would lie above it; as the first child it goes
    // underneath.
    h.tree.root().move_child(under, 0);
    int pressed = 0;
    under.pressed.connect([&] { ++pressed; });
    h.frame();
    // The middle of the button beneath, which spans x 40 to 240 and y 300 to 360. The press must
    // neither reach it nor close the panel.
    h.tree.click({140, 330});
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(DebugTest, TheFrameSitsOnTheRightAndHoldsEverything) {
    // Relies on the frame being the panel's second child; adding a child before it means changing
    // this index.
    const Control* frame = dynamic_cast<const Control*>(panel->children()[1].get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), Vec2(450, 560));
    const Vec2 at = frame->to_global({0, 0});
    EXPECT_GT(at.x, 640) << "on the right half";
    EXPECT_LE(at.x + 450, 1280);
    for (Button* b : {panel->coins_btn, panel->rep_btn, panel->served_btn, panel->upgrade_btn, panel->unlock_btn,
                      panel->skip_btn})
        EXPECT_EQ(b->size(), Vec2(410, 42)) << b->text();
    EXPECT_EQ(panel->close_btn->size(), Vec2(410, 40));
    EXPECT_LE(panel->close_btn->to_global({0, 40}).y, at.y + 560) << "the close button stays inside";
    // Converting the hint's size gives its lower right corner, so this compares the button's top
    // edge with the hint's bottom edge.
    EXPECT_GT(panel->close_btn->to_global({0, 0}).y, panel->upgrade_hint->to_global(panel->upgrade_hint->size()).y);
}

// The picture shows the panel beside the play screen, not over it: a blue play screen put
// under it stays in sight on the left, dimmed evenly and still blue, and the panel's
// figures are the refreshed ones.
TEST_F(DebugTest, ShotLeavesThePlayScreenInSightAndShowsTheFigures) {
    auto& under = h.tree.root().add_child<ColorRect>(UiKit::C_BLUE);
    UiKit::place(under, {0, 0}, {1280, 720});
    // Puts the blue under the panel, where the play screen would be; added last, it would
    // otherwise cover it.
    h.tree.root().move_child(under, 0);
    s.state.level = 4;
    s.state.day = 15;
    s.state.coins = 3210;
    s.state.rep = 58;
    s.state.served_total = 96;
    panel->refresh();
    h.frame();
    EXPECT_EQ(h.screen.save_png(test_support::shots_dir() / "debug_panel.png"), 0);
    const Rect2 left{0, 0, 780, 720};
    // One pixel near the corner serves as the reference colour that the rest of the left side is
    // compared with.
    const Color seen = h.pixel(10, 10);
    EXPECT_GT(seen.b, seen.r + 0.1f) << "still blue";
    EXPECT_GT(seen.b, UiKit::C_BLUE.b * 0.6f) << "dimmed, not covered";
    // Each of the 561600 pixels must be within two colour steps of the sample. That also means
    // nothing of the frame may reach further left than x 780.
    EXPECT_EQ(test_support::ink(h, left, seen, 2.f / 255), 780 * 720) << "the left half is the play screen, evenly";
    EXPECT_NE(panel->info_label->text().find("金币3210"), std::string::npos) << panel->info_label->text();
    EXPECT_GT(test_support::drawn(h, test_support::screen_rect(*panel->info_label), UiKit::C_BLUE), 200);
}

}  // namespace
