// The game by keys and by controller, through the same input path as real events:
// the focus ring, Escape as "back", the pause key, and the pause when the window goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/button.h"
#include "engine/focus.h"
#include "main_screen_rig.h"
#include "panels/kitchen.h"
#include "screens/pause_screen.h"
#include "screens/shop_screen.h"

using main_rig::Rig;
using Mode = MainScreen::Mode;

namespace {

// A player without a mouse: looks at the screen (which button it wants), then moves
// the ring there and presses, with keys only or with the controller only.
struct KeysOnly {
    Rig& r;
    bool pad = false;   // the controller instead of the keyboard

    std::vector<Button*> reachable() {
        r.h.tree.layout();
        return FocusRing::candidates(r.h.tree.root(), r.h.tree.screen_size());
    }
    Button* find(const std::function<bool(Button&)>& want) {
        for (Button* b : reachable())
            if (want(*b)) return b;
        return nullptr;
    }
    Button* named(const std::string& name) {
        return find([&](Button& b) { return b.name() == name; });
    }
    Button* texted(const std::string& prefix) {
        return find([&](Button& b) { return b.text().rfind(prefix, 0) == 0; });
    }
    void next() {
        if (pad) r.h.tree.pad(PadButton::Y);
        else r.h.tree.key(Key::Tab);
    }
    void go() {
        if (pad) r.h.tree.pad(PadButton::A);
        else r.h.tree.key(Key::Return);
    }
    // The D-pad toward the target (Y to step on when no arrow gets closer), or Tab.
    void toward(Button& target) {
        if (!pad || !r.h.tree.focus.focused()) return next();
        Button& now = *r.h.tree.focus.focused();
        Vec2 d = target.to_global(target.size() * 0.5f) - now.to_global(now.size() * 0.5f);
        PadButton arrow = std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? PadButton::Right : PadButton::Left)
                                                         : (d.y > 0 ? PadButton::Down : PadButton::Up);
        r.h.tree.pad(arrow);
        if (r.h.tree.focus.focused() == &now) r.h.tree.pad(PadButton::Y);
    }
    bool press(Button* target) {
        if (!target) return false;
        for (int i = 0; i < 80 && !(r.h.tree.focus.focused() == target && r.h.tree.focus.shown()); ++i)
            toward(*target);
        if (r.h.tree.focus.focused() != target) return false;
        go();
        r.frame();
        return true;
    }

    // One step of play: what a player would do next on this screen.
    void step() {
        MainScreen& m = r.m();
        KitchenPanel& k = m.kitchen();
        switch (m.mode()) {
        case Mode::TITLE: press(texted("新游戏")); return;
        case Mode::STORY: go(); r.frame(); return;   // Enter, or A, steps the story on
        case Mode::EVENT: press(texted("开门营业")); return;
        case Mode::PLAY: break;
        default: r.frame(); return;
        }
        if (rec::is_empty(m.day_flow().current_customer)) return r.run(0.1);
        if (k.step == KitchenPanel::Step::IDLE) {
            if (Button* reply = named("reply_" + std::to_string(r.option_index(true)))) press(reply);
            else if (!press(texted("开始做菜"))) r.run(0.1);
            return;
        }
        if (k.step == KitchenPanel::Step::SELECT) {
            for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) {
                const bool taken = std::find(k.selected.begin(), k.selected.end(), id) != k.selected.end();
                if (!taken && k.ingredient_buttons.count(id)) return (void)press(k.ingredient_buttons[id]);
            }
            if (k.cut_count < k.cut_needed) return (void)press(named("cut_button"));
            press(named("heat_button"));
            return;
        }
        if (k.step == KitchenPanel::Step::HEAT) {
            // the ring waits on 出锅 and the key goes down inside the green window
            Button* stop = named("stop_button");
            for (int i = 0; i < 80 && r.h.tree.focus.focused() != stop; ++i) toward(*stop);
            while (k.step == KitchenPanel::Step::HEAT && k.heat_progress < (k.heat_zone.first + k.heat_zone.second) / 2)
                r.frame();
            if (k.step == KitchenPanel::Step::HEAT) go();
            r.frame();
            return;
        }
        if (k.step == KitchenPanel::Step::PLATE) return (void)press(named("plate_button"));
        if (k.step == KitchenPanel::Step::READY) {
            if (!press(named("serve_button"))) r.run(0.1);
            return;
        }
        r.frame();
    }
};

}  // namespace

// The first day from the title to the settlement, once with the keyboard alone and
// once with a controller alone: every step reached by the ring, every press a key.
TEST(MainKeys, TheFirstDayPlaysFromTitleToSettlementByKeysAloneAndByControllerAlone) {
    for (bool pad : {false, true}) {
        Rig r;
        r.st().fast_mode = true;
        KeysOnly player{r, pad};
        for (int i = 0; i < 3000 && r.m().mode() != Mode::SETTLE; ++i) {
            player.step();
            if (r.m().mode() != Mode::TITLE) r.st().fast_mode = true;
        }
        EXPECT_EQ(r.m().mode(), Mode::SETTLE) << (pad ? "controller" : "keyboard");
        EXPECT_GT(r.st().served_today, 0) << (pad ? "controller" : "keyboard");
        EXPECT_EQ(r.st().served_today, r.st().today_target()) << "every customer served";
    }
}

TEST(MainKeys, LosingTheWindowDuringTheDayOpensThePauseAndFreezesTheHeat) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    r.reply_and_order();
    KitchenPanel& k = m.kitchen();
    for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) k._on_ingredient_pressed(id);
    while (k.cut_count < k.cut_needed) k._on_cut_pressed();
    k._on_heat_pressed();
    r.run(0.2);
    ASSERT_EQ(k.step, KitchenPanel::Step::HEAT);
    r.h.tree.lose_focus();
    r.frame();
    EXPECT_EQ(m.mode(), Mode::PAUSE);
    EXPECT_NE(r.overlay_screen<PauseScreen>(), nullptr);
    const double heat = k.heat_progress;
    const double patience = m.lobby().patience_left;
    r.run(3.0);
    EXPECT_EQ(k.heat_progress, heat) << "the heat is frozen behind the pause";
    EXPECT_EQ(m.lobby().patience_left, patience);
    EXPECT_EQ(k.step, KitchenPanel::Step::HEAT) << "not burnt";

    // coming back does not resume by itself; a second loss keeps the one pause
    SDL_Event back{};
    back.type = SDL_WINDOWEVENT;
    back.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    r.h.tree.handle_event(back);
    r.h.tree.lose_focus();
    r.run(0.5);
    EXPECT_EQ(m.mode(), Mode::PAUSE);
    EXPECT_EQ(r.overlay_count(), 1u);
    r.h.tree.key(Key::Escape);
    r.frame();
    EXPECT_EQ(m.mode(), Mode::PLAY);
    r.run(0.2);
    EXPECT_GT(k.heat_progress, heat) << "the heat goes on once the player closes the pause";
}

TEST(MainKeys, LosingTheWindowOutsideADayChangesNothing) {
    Rig r;
    r.h.tree.lose_focus();
    r.frame();
    EXPECT_EQ(r.m().mode(), Mode::TITLE);
    r.new_game_to_card();
    ASSERT_EQ(r.m().mode(), Mode::EVENT);
    r.h.tree.lose_focus();
    r.frame();
    EXPECT_EQ(r.m().mode(), Mode::EVENT);
}

// Escape, the controller's B and the phone's back key take the screen's one safe way
// back; Start and the Pause key open and close the pause.
TEST(MainKeys, BackTakesTheOneSafeChoiceAndStartPauses) {
    {
        Rig r;
        r.new_game_to_card();
        ASSERT_EQ(r.m().mode(), Mode::EVENT);
        r.h.tree.key(Key::Escape);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PLAY) << "the day's card goes on to the day";
    }
    {
        Rig r;
        r.new_game_to_play();
        r.h.tree.pad(PadButton::Start);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PAUSE);
        r.h.tree.key(Key::Pause);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PLAY);
        r.m()._open_shop();
        r.frame();
        ASSERT_EQ(r.m().mode(), Mode::SHOP);
        r.h.tree.pad(PadButton::B);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PLAY) << "B closes the shop";
        EXPECT_EQ(r.overlay_screen<ShopScreen>(), nullptr);
        r.h.tree.key(Key::AcBack);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PAUSE) << "the phone's back key is Escape";
    }
    {
        // the overwrite question: back keeps the old save
        Rig r;
        r.new_game_to_play();
        r.serve_day();
        const std::string before = r.save_text();
        r.m()._on_back_to_title();
        r.frame();
        r.m()._on_new_game();
        r.frame();
        ASSERT_NE(r.dialog("confirm_dialog"), nullptr);
        r.h.tree.key(Key::Escape);
        r.frame();
        EXPECT_EQ(r.dialog("confirm_dialog"), nullptr);
        EXPECT_EQ(r.m().mode(), Mode::TITLE);
        EXPECT_EQ(r.save_text(), before);
    }
}
