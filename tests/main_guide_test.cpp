// A new player's first order through its guide, by each device, and whether a later
// game shows the guide again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/focus.h"
#include "main_screen/first_order_guide.h"
#include "main_screen_rig.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/pause_screen.h"
#include "support/pixels.h"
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

// ---------------------------------------------------------------- where the line stands

bool intersect(const Rect2& a, const Rect2& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// The line's box at every stop of a first order, a miss, a stray ingredient and a burnt
// dish included: on the screen, and clear of what it points at, of the basket's items,
// of the customer with their bubble and replies, and of the status bar.
TEST(GuideCallout, NeverCoversItsTargetTheBasketTheCustomerOrTheStatusBar) {
    NewPlayer p;
    Rig& r = p.r;
    r.new_game_to_play();
    r.frame();
    KitchenPanel& k = r.m().kitchen();
    LobbyPanel& lobby = r.m().lobby();
    ASSERT_TRUE(p.guide().active());
    auto required = [&] { return rec::text_list(rec::list(k.dish, "required")); };
    auto stray = [&] {
        const std::vector<std::string> needed = required();
        for (auto& [id, b] : k.ingredient_buttons)
            if (std::find(needed.begin(), needed.end(), id) == needed.end()) return id;
        return std::string();
    };
    auto choose_all = [&] {
        for (const std::string& id : required())
            if (std::find(k.selected.begin(), k.selected.end(), id) == k.selected.end()) k.press_ingredient(id);
    };
    auto cut_all = [&] {
        while (k.cut_count < k.cut_needed) k.press_cut();
    };
    std::string stray_id;
    const struct {
        const char* stop;
        const char* says;   // a part of its line
        std::function<void()> go;
    } stops[] = {
        {"the reply", "接话", [] {}},
        {"开始做菜 after a miss", "开始做菜", [&] { lobby.press_reply(r.option_index(false)); }},
        {"the first ingredient", "放进来", [&] { lobby.press_action(); }},
        {"a stray ingredient", "放回去",
         [&] {
             stray_id = stray();
             k.press_ingredient(stray_id);
         }},
        {"the ingredient again", "放进来", [&] { k.press_ingredient(stray_id); }},
        {"the cut or the heat", "【", choose_all},
        {"the heat", "下锅", cut_all},
        {"the window before it", "绿区", [&] {
             k.press_heat();
             k.run_heat_to(k.heat_zone.first * 0.5);
             k.set_paused(true);
         }},
        {"the window now", "出锅", [&] { k.run_heat_to((k.heat_zone.first + k.heat_zone.second) * 0.5); }},
        {"the window passed", "过了绿区", [&] { k.run_heat_to(k.heat_zone.second + 0.05); }},
        {"the burnt dish's bin", "倒掉", [&] { k.run_heat_to(KitchenPanel::AUTO_STOP + 0.01); }},
        {"cooking again", "放进来",
         [&] {
             k.set_paused(false);
             k.press_discard();
         }},
        {"the plate after an early stop", "出锅早了",
         [&] {
             choose_all();
             cut_all();
             k.press_heat();
             k.run_heat_to(k.heat_zone.first * 0.5);
             k.press_stop();
         }},
        {"cooking again after it", "放进来", [&] { k.press_discard(); }},
        {"the plate", "火候正好",
         [&] {
             choose_all();
             cut_all();
             k.press_heat();
             k.run_heat_to((k.heat_zone.first + k.heat_zone.second) * 0.5);
             k.press_stop();
         }},
        {"the serving", "上菜", [&] { k.press_plate(); }},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.stop);
        stop.go();
        r.frame();
        r.h.tree.layout();
        ASSERT_TRUE(p.guide().visible());
        ASSERT_NE(p.guide().target(), nullptr);
        EXPECT_NE(p.guide().line().find(stop.says), std::string::npos) << p.guide().line();
        const Rect2 box = p.guide().callout_rect();
        EXPECT_EQ(box.size, Vec2(430, 100));
        EXPECT_TRUE(box.left() >= 0 && box.top() >= 0 && box.right() <= 1280 && box.bottom() <= 720)
            << "on the screen: " << box.left() << "," << box.top();
        struct Kept {
            std::string what;
            Rect2 rect;
        };
        std::vector<Kept> kept{{"its target", test_support::screen_rect(*p.guide().target())},
                               {"the status bar", test_support::screen_rect(r.m().hud())}};
        auto* basket = dynamic_cast<Control*>(k.find_child("basket"));
        ASSERT_NE(basket, nullptr);
        const Rect2 view = test_support::screen_rect(*basket);
        for (auto& [id, b] : k.ingredient_buttons) {
            const Rect2 shown = test_support::screen_rect(*b).intersect(view);
            if (b->is_visible_in_tree() && !shown.empty()) kept.push_back({"basket item " + id, shown});
        }
        for (const char* name : {"customer_picture", "customer_placeholder", "name_backdrop"}) {
            auto* c = dynamic_cast<Control*>(lobby.find_child(name));
            if (c && c->is_visible_in_tree()) kept.push_back({name, test_support::screen_rect(*c)});
        }
        if (lobby.bubble().is_visible_in_tree()) kept.push_back({"the bubble", test_support::screen_rect(lobby.bubble())});
        for (Button* reply : lobby.reply_buttons())
            if (reply->is_visible_in_tree()) kept.push_back({"a reply", test_support::screen_rect(*reply)});
        ASSERT_GT(kept.size(), 3u);
        for (const Kept& c : kept) EXPECT_FALSE(intersect(box, c.rect)) << "covers " << c.what;
    }
    EXPECT_EQ(k.step, KitchenPanel::Step::READY);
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
