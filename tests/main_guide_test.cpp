// A new player's first order through its guide, by each device, and whether a later
// game shows the guide again.
#include <gtest/gtest.h>

#include <string>

#include "engine/button.h"
#include "engine/focus.h"
#include "main_screen/first_order_guide.h"
#include "main_screen_rig.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/pause_screen.h"
#include "ui/settings.h"

using main_rig::Rig;
using Mode = MainScreen::Mode;

namespace {

enum class Device { Mouse, Keyboard, Controller };

struct NewPlayer {
    Rig r{{}, main_rig::built_game_dir(), [](Rig& rig) { rig.fx.settings.guide_done = false; }};
    FirstOrderGuide& guide() { return r.m().guide(); }
};

// Presses what the guide points at, the way the device would; a frame on something
// that is not a button (the heat window) is waited on.
void follow(Rig& r, FirstOrderGuide& g, Device device) {
    auto* b = dynamic_cast<Button*>(g.target());
    if (!b) {
        r.frame();
        return;
    }
    switch (device) {
    case Device::Mouse: r.click(*b); break;
    case Device::Keyboard: r.input().key(Key::Return); break;
    case Device::Controller: r.input().pad(PadButton::A); break;
    }
    r.frame();
}

class GuidedFirstOrder : public ::testing::TestWithParam<Device> {};

TEST_P(GuidedFirstOrder, ServedWithThePatienceStandingStillUntilTheGuideEnds) {
    NewPlayer p;
    Rig& r = p.r;
    r.new_game_to_play();
    r.frame();
    ASSERT_TRUE(p.guide().active());
    ASSERT_TRUE(p.guide().visible());
    LobbyPanel& lobby = r.m().lobby();

    std::vector<std::string> lines;
    for (int i = 0; i < 600 && p.guide().active(); ++i) {
        ASSERT_NE(p.guide().target(), nullptr) << "step " << i;
        if (lines.empty() || lines.back() != p.guide().line()) lines.push_back(p.guide().line());
        // the pointed-at button carries the ring, so Enter and A press it
        if (auto* b = dynamic_cast<Button*>(p.guide().target())) {
            EXPECT_EQ(r.h.tree.focus.focused(), b) << p.guide().line();
        }
        if (r.m().kitchen().is_busy()) {
            EXPECT_EQ(lobby.patience_left, lobby.patience_max) << p.guide().line();
        }
        follow(r, p.guide(), GetParam());
    }
    EXPECT_FALSE(p.guide().active());
    EXPECT_FALSE(p.guide().visible());
    EXPECT_EQ(r.m().kitchen().step, KitchenPanel::Step::IDLE);
    EXPECT_EQ(r.st().served_today, 1);
    // every stop was said: the order, each ingredient, the heat window, plate, serve
    auto said = [&](const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    for (const char* part : {"开始做菜", "放进来", "下锅", "绿区", "出锅", "装盘", "上菜"}) EXPECT_TRUE(said(part)) << part;

    // remembered in the player's settings file
    Settings reread(r.fx.user_dir.path);
    EXPECT_TRUE(reread.guide_done);
    // and the next customer's patience runs again
    EXPECT_FALSE(lobby.guide_hold);
    EXPECT_EQ(r.m().kitchen().heat_pace, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Devices, GuidedFirstOrder,
                         ::testing::Values(Device::Mouse, Device::Keyboard, Device::Controller),
                         [](const auto& info) {
                             switch (info.param) {
                             case Device::Mouse: return std::string("mouse");
                             case Device::Keyboard: return std::string("keyboard");
                             case Device::Controller: return std::string("controller");
                             }
                             return std::string();
                         });

TEST(GuidedFirstOrderMistakes, AWrongPressSaysTheLineAgainAndTheGuideLeadsBack) {
    NewPlayer p;
    Rig& r = p.r;
    r.new_game_to_play();
    r.frame();
    // to the kitchen
    for (int i = 0; i < 10 && !r.m().kitchen().is_busy(); ++i) follow(r, p.guide(), Device::Mouse);
    ASSERT_EQ(r.m().kitchen().step, KitchenPanel::Step::SELECT);
    Control* first = p.guide().target();
    const std::string line = p.guide().line();

    // 下锅 with nothing chosen: the same stop, its line flashed
    ASSERT_FALSE(p.guide().repeating());
    KitchenPanel& k = r.m().kitchen();
    Button* heat = nullptr;
    for (Button* b : r.all<Button>(k))
        if (b->text().find("下锅") != std::string::npos) heat = b;
    ASSERT_NE(heat, nullptr);
    r.click(*heat);
    r.frame();
    EXPECT_EQ(p.guide().target(), first);
    EXPECT_EQ(p.guide().line(), line);
    EXPECT_TRUE(p.guide().repeating());
    r.run(1.0);
    EXPECT_FALSE(p.guide().repeating());

    // an ingredient the dish does not use: the guide asks for it back, then goes on
    const std::vector<std::string> required = rec::text_list(rec::list(k.dish, "required"));
    std::string stray;
    for (auto& [id, b] : k.ingredient_buttons)
        if (std::find(required.begin(), required.end(), id) == required.end()) stray = id;
    ASSERT_FALSE(stray.empty());
    r.click(*k.ingredient_buttons.at(stray));
    r.frame();
    EXPECT_EQ(p.guide().target(), k.ingredient_buttons.at(stray));
    EXPECT_NE(p.guide().line().find("放回去"), std::string::npos);
    follow(r, p.guide(), Device::Mouse);
    EXPECT_EQ(p.guide().target(), first);
}

// The frame pulses a few times when it moves on, and again after a press that went
// elsewhere, then stands still: a guide waiting on the player costs no drawing.
TEST(GuidedFirstOrderMistakes, TheFramePulsesAWhileThenStandsStill) {
    NewPlayer p;
    Rig& r = p.r;
    r.new_game_to_play();
    r.frame();
    auto* frame = dynamic_cast<Control*>(p.guide().find_child("guide_frame"));
    ASSERT_NE(frame, nullptr);
    auto moving_within = [&](double seconds) {
        bool moved = false;
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            r.frame(1.0 / 30);
            moved = moved || frame->scale() != Vec2(1, 1) || frame->opacity() != 1.0f;
        }
        return moved;
    };
    ASSERT_TRUE(p.guide().active());
    EXPECT_TRUE(moving_within(1.0)) << "a new stop pulses";
    moving_within(3.0);
    EXPECT_FALSE(moving_within(2.0)) << "then it stands still";
    p.guide().say_again();
    EXPECT_TRUE(moving_within(1.0)) << "a wrong press pulses it again";
}

TEST(GuidedFirstOrderMistakes, ABurntDishIsPointedAtTheBinAndCookedAgain) {
    NewPlayer p;
    Rig& r = p.r;
    r.new_game_to_play();
    r.frame();
    KitchenPanel& k = r.m().kitchen();
    for (int i = 0; i < 40 && k.step != KitchenPanel::Step::HEAT; ++i) follow(r, p.guide(), Device::Mouse);
    ASSERT_EQ(k.step, KitchenPanel::Step::HEAT);
    EXPECT_EQ(p.guide().target(), k.heat_bar());
    // the first try at the window runs slower
    const double before = k.heat_progress;
    r.run(0.2);
    EXPECT_NEAR(k.heat_progress - before, 0.2 * FirstOrderGuide::HEAT_PACE / k.heat_time, 1e-6);
    k.run_heat_to(KitchenPanel::AUTO_STOP + 0.01);   // left on: it stops itself, burnt
    r.frame();
    ASSERT_EQ(k.heat_quality, "burnt");
    EXPECT_EQ(p.guide().target(), k.discard_button());
    follow(r, p.guide(), Device::Mouse);
    EXPECT_EQ(k.step, KitchenPanel::Step::SELECT);
    EXPECT_TRUE(p.guide().active());
}

// ---------------------------------------------------------------- once per player

enum class Ending { Served, SkipButton, Escape };

class GuideOnce : public ::testing::TestWithParam<Ending> {};

TEST_P(GuideOnce, NotShownInTheNextNewGameUntilThePauseAsksForIt) {
    NewPlayer p;
    Rig& r = p.r;
    r.new_game_to_play();
    r.frame();
    ASSERT_TRUE(p.guide().active());
    switch (GetParam()) {
    case Ending::Served:
        for (int i = 0; i < 600 && p.guide().active(); ++i) follow(r, p.guide(), Device::Mouse);
        break;
    case Ending::SkipButton:
        r.click(p.guide().skip_button());
        r.frame();
        break;
    case Ending::Escape:
        // one Escape too many after the story's and the card's is swallowed
        r.input().key(Key::Escape);
        r.frame();
        ASSERT_TRUE(p.guide().active());
        r.run(FirstOrderGuide::ESCAPE_AFTER);
        r.input().key(Key::Escape);
        r.frame();
        // the Escape went to the guide, not to the pause
        EXPECT_EQ(r.m().mode(), Mode::PLAY);
        break;
    }
    ASSERT_FALSE(p.guide().active());
    EXPECT_TRUE(Settings(r.fx.user_dir.path).guide_done);
    // skipped: the clock runs for this customer as for any other
    EXPECT_FALSE(r.m().lobby().guide_hold);

    // a second new game
    r.m()._show_title();
    r.new_game_to_play();
    r.frame();
    EXPECT_FALSE(p.guide().active());
    EXPECT_FALSE(p.guide().visible());

    // asked for again on the pause page: the next customer is guided
    r.m()._open_pause();
    r.frame();
    auto* pause = r.overlay_screen<PauseScreen>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->guide_again_btn->text(), "新手引导：再看一次");
    r.click(*pause->guide_again_btn);
    r.frame();
    EXPECT_FALSE(Settings(r.fx.user_dir.path).guide_done);
    r.m()._close_pause();
    r.frame();
    r.serve_one();
    for (int i = 0; i < 200 && !p.guide().active(); ++i) r.frame();
    EXPECT_TRUE(p.guide().active());
}

INSTANTIATE_TEST_SUITE_P(Endings, GuideOnce, ::testing::Values(Ending::Served, Ending::SkipButton, Ending::Escape),
                         [](const auto& info) {
                             switch (info.param) {
                             case Ending::Served: return std::string("served");
                             case Ending::SkipButton: return std::string("skip_button");
                             case Ending::Escape: return std::string("escape");
                             }
                             return std::string();
                         });

TEST(GuideOnce, HiddenUnderThePauseAndItsEscapeStillPauses) {
    NewPlayer p;
    Rig& r = p.r;
    r.new_game_to_play();
    r.frame();
    r.m()._open_pause();
    r.frame();
    EXPECT_TRUE(p.guide().active());
    EXPECT_FALSE(p.guide().visible());
    r.input().key(Key::Escape);   // closes the pause, does not skip the guide
    r.frame();
    EXPECT_EQ(r.m().mode(), Mode::PLAY);
    EXPECT_TRUE(p.guide().active());
    EXPECT_TRUE(p.guide().visible());
}

}  // namespace
