// The game by keys and by controller, through the same input path as real events:
// the focus ring, Escape as "back", the pause key, and the pause when the window goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "engine/button.h"
#include "engine/focus.h"
#include "engine/label.h"
#include "main_screen_rig.h"
#include "support/shots.h"
#include "panels/kitchen.h"
#include "screens/help_screen.h"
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
        if (pad) r.input().pad(PadButton::Y);
        else r.input().key(Key::Tab);
    }
    void go() {
        if (pad) r.input().pad(PadButton::A);
        else r.input().key(Key::Return);
    }
    // The D-pad toward the target (Y to step on when no arrow gets closer), or Tab.
    void toward(Button& target) {
        if (!pad || !r.h.tree.focus.focused()) return next();
        Button& now = *r.h.tree.focus.focused();
        Vec2 d = target.to_global(target.size() * 0.5f) - now.to_global(now.size() * 0.5f);
        PadButton arrow = std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? PadButton::Right : PadButton::Left)
                                                         : (d.y > 0 ? PadButton::Down : PadButton::Up);
        r.input().pad(arrow);
        if (r.h.tree.focus.focused() == &now) r.input().pad(PadButton::Y);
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
    for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) k.press_ingredient(id);
    while (k.cut_count < k.cut_needed) k.press_cut();
    k.press_heat();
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
    r.input().key(Key::Escape);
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
        r.input().key(Key::Escape);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PLAY) << "the day's card goes on to the day";
    }
    {
        Rig r;
        r.new_game_to_play();
        r.input().pad(PadButton::Start);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PAUSE);
        r.input().key(Key::Pause);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PLAY);
        r.m()._open_shop();
        r.frame();
        ASSERT_EQ(r.m().mode(), Mode::SHOP);
        r.input().pad(PadButton::B);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PLAY) << "B closes the shop";
        EXPECT_EQ(r.overlay_screen<ShopScreen>(), nullptr);
        r.input().key(Key::AcBack);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PAUSE) << "the phone's back key is Escape";
    }
    {
        // the overwrite question: back keeps the old save
        Rig r;
        r.new_game_to_play();
        r.serve_day();
        r.m()._on_back_to_title();
        r.frame();
        // read once the closing's save, written on its own thread, is in
        const std::string before = r.save_text();
        r.m()._on_new_game();
        r.frame();
        ASSERT_NE(r.dialog("confirm_dialog"), nullptr);
        r.input().key(Key::Escape);
        r.frame();
        EXPECT_EQ(r.dialog("confirm_dialog"), nullptr);
        EXPECT_EQ(r.m().mode(), Mode::TITLE);
        EXPECT_EQ(r.save_text(), before);
    }
}

// Every question starts the ring on its safe choice and Escape takes that choice, also
// over the pause: keys pressed in haste never leave the day or overwrite the save.
TEST(MainKeys, QuestionsStartOnTheirSafeChoiceAndEscapeTakesIt) {
    struct Row {
        const char* what;
        std::vector<Key> keys;
    };
    const Row rows[] = {
        {"Escape", {Key::Escape}},
        {"Escape twice, then Space", {Key::Escape, Key::Escape, Key::Space}},
        {"Enter", {Key::Return}},
        {"Tab, then Enter", {Key::Tab, Key::Return}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rig r;
        r.new_game_to_play();
        r.serve_one();
        const rec::Whole served = r.st().served_today;
        ASSERT_GT(served, 0);
        r.m()._open_pause();
        r.frame();
        r.m()._on_pause_back_to_title();
        r.frame();
        ASSERT_NE(r.dialog("confirm_dialog"), nullptr);
        r.input().key(row.keys.front());
        r.frame();
        if (row.keys.front() == Key::Tab) {
            ASSERT_NE(r.h.tree.focus.focused(), nullptr);
            EXPECT_EQ(r.h.tree.focus.focused()->name(), "no") << "the ring starts on 继续营业";
        }
        for (std::size_t i = 1; i < row.keys.size(); ++i) {
            r.input().key(row.keys[i]);
            r.frame();
        }
        EXPECT_EQ(r.dialog("confirm_dialog"), nullptr);
        EXPECT_NE(r.m().mode(), Mode::TITLE);
        EXPECT_EQ(r.st().served_today, served) << "the day and its customers are still there";
    }
    {
        // the overwrite question: Enter four times from the title keeps the save
        Rig r;
        r.new_game_to_play();
        r.serve_day();
        r.m()._on_back_to_title();
        r.frame();
        const std::string before = r.save_text();
        for (int i = 0; i < 4; ++i) {
            r.input().key(Key::Return);
            r.frame();
        }
        EXPECT_EQ(r.save_text(), before);
        EXPECT_EQ(r.m().mode(), Mode::TITLE);
    }
}

// On a screen with one button, or a default, the first press acts; the story's
// click-anywhere area is no stop for the ring.
TEST(MainKeys, TheFirstPressActsWhereThereIsNothingToChoose) {
    {
        Rig r;
        r.new_game_to_card();
        ASSERT_EQ(r.m().mode(), Mode::EVENT);
        r.input().key(Key::Return);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PLAY) << "开门营业 on the first Enter";
    }
    {
        Rig r;
        r.new_game_to_card();
        r.input().pad(PadButton::A);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PLAY) << "and on the first A";
    }
    {
        Rig r;
        r.m()._on_new_game();
        r.frame();
        ASSERT_EQ(r.m().mode(), Mode::STORY);
        std::vector<std::string> stops;
        for (int i = 0; i < 4; ++i) {
            r.input().key(Key::Tab);
            Button* at = r.h.tree.focus.focused();
            stops.push_back(at ? at->name() : "");
        }
        EXPECT_EQ(stops, (std::vector<std::string>{"skip", "skip", "skip", "skip"}));
    }
}

// ---------------------------------------------------------------- the play screen's own keys

namespace {

// The key a button's small label names, as the player reads it off the screen.
Key key_named(const std::string& label) {
    static const std::map<std::string, Key> keys = {
        {"1", Key::Num1}, {"2", Key::Num2}, {"3", Key::Num3}, {"4", Key::Num4}, {"5", Key::Num5},
        {"6", Key::Num6}, {"7", Key::Num7}, {"8", Key::Num8}, {"9", Key::Num9}, {"0", Key::Num0},
        {"Z", Key::Z},    {"X", Key::X},    {"C", Key::C},    {"V", Key::V},    {"B", Key::B},
        {"Q", Key::Q},    {"E", Key::E},    {"空格", Key::Space}, {"退格", Key::Backspace},
    };
    auto it = keys.find(label);
    return it == keys.end() ? Key::Unknown : it->second;
}

// The buttons of a panel that show a key label, with the label.
std::vector<std::pair<Button*, std::string>> labelled(Rig& r, Control& panel) {
    std::vector<std::pair<Button*, std::string>> out;
    for (Button* b : r.all<Button>(panel))
        if (!b->is_queued_for_deletion() && !b->key_hint().empty()) out.emplace_back(b, b->key_hint());
    return out;
}

Button* reply_button(Rig& r, int index) {
    for (Button* b : r.all<Button>(r.m().lobby()))
        if (b->name() == "reply_" + std::to_string(index) && !b->is_queued_for_deletion() && b->is_visible_in_tree())
            return b;
    return nullptr;
}

bool start_offered(MainScreen& m) {
    auto* action = dynamic_cast<Button*>(m.lobby().find_child("action"));
    return action && action->is_visible_in_tree();
}

// The ingredient's button in the basket, switching tabs with E until one shows it.
Button* basket_button(Rig& r, const std::string& id) {
    KitchenPanel& k = r.m().kitchen();
    for (std::size_t i = 0; i <= KitchenPanel::ING_CATEGORIES.size() && !k.ingredient_buttons.count(id); ++i) {
        r.input().key(Key::E);
        r.frame();
    }
    return k.ingredient_buttons.count(id) ? k.ingredient_buttons[id] : nullptr;
}

std::string status(KitchenPanel& k) { return dynamic_cast<Label&>(*k.find_child("status")).text(); }

// An order open in the kitchen, reached by keys: the right reply by its key, then
// Space. With the whole catalogue unlocked the basket comes with its tabs.
void order_by_keys(Rig& r, bool whole_catalogue = false) {
    r.new_game_to_play();
    if (whole_catalogue) {
        r.st().unlocked.clear();
        for (const Record& d : r.fx.data.dish_list) r.st().unlocked.push_back(rec::text(d, "id"));
    }
    MainScreen& m = r.m();
    for (int i = 0; i < 100 && rec::is_empty(m.day_flow().current_customer); ++i) r.run(0.1);
    if (Button* reply = reply_button(r, r.option_index(true))) {
        r.input().key(key_named(reply->key_hint()));
        r.frame();
    }
    r.input().key(Key::Space);
    r.frame();
}

}  // namespace

// A new customer's replies answer from the frame the bubble opens, and Escape still
// pauses the day while it fades in.
TEST(MainKeys, TheRepliesAnswerAsSoonAsTheBubbleOpensAndEscapePauses) {
    Rig r;
    r.new_game_to_card();
    MainScreen& m = r.m();
    r.click(*r.overlay_button("开门营业 ▶"));
    for (int i = 0; i < 600 && !m.day_flow().dialogue_triggered; ++i) r.h.frame();
    ASSERT_TRUE(m.day_flow().dialogue_triggered) << "the first customer speaks";
    auto* bubble = dynamic_cast<Control*>(m.lobby().find_child("bubble"));
    ASSERT_NE(bubble, nullptr);
    ASSERT_LT(bubble->opacity(), 1.0f) << "still fading in";
    r.h.tree.key(Key::Escape);
    r.h.frame();
    ASSERT_EQ(m.mode(), Mode::PAUSE);
    r.h.tree.key(Key::Escape);
    r.h.frame();
    ASSERT_EQ(m.mode(), Mode::PLAY);
    r.h.tree.key(Key::Num1);
    r.h.frame();
    auto* feedback = dynamic_cast<Control*>(m.lobby().find_child("feedback"));
    ASSERT_NE(feedback, nullptr);
    EXPECT_TRUE(feedback->visible()) << "the first reply was taken";
}

// The day, from its first customer to the settlement, by the keys the buttons show and
// nothing else: the reply's number, Space to start and for every step, the basket's
// keys. The focus ring never comes up.
TEST(MainKeys, TheFirstDayPlaysByTheReplyAndKitchenKeysAlone) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    KitchenPanel& k = m.kitchen();
    auto key = [&](Key which) {
        ASSERT_NE(which, Key::Unknown) << "a button without its key label";
        r.input().key(which);
        r.frame();
    };
    int perfect_stops = 0;
    for (int i = 0; i < 3000 && m.mode() == Mode::PLAY; ++i) {
        ASSERT_FALSE(r.h.tree.focus.shown()) << "no key went to the focus ring";
        if (rec::is_empty(m.day_flow().current_customer)) {
            r.run(0.1);
            continue;
        }
        switch (k.step) {
        case KitchenPanel::Step::IDLE:
            if (Button* reply = reply_button(r, r.option_index(true)); reply && !reply->disabled())
                key(key_named(reply->key_hint()));
            else if (start_offered(m)) key(Key::Space);
            else r.run(0.1);
            break;
        case KitchenPanel::Step::SELECT: {
            bool picked = false;
            for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) {
                if (std::find(k.selected.begin(), k.selected.end(), id) != k.selected.end()) continue;
                Button* b = basket_button(r, id);
                ASSERT_NE(b, nullptr) << id;
                key(key_named(b->key_hint()));
                picked = true;
                break;
            }
            if (!picked) key(Key::Space);   // the cuts, then the stove
            break;
        }
        case KitchenPanel::Step::HEAT:
            while (k.step == KitchenPanel::Step::HEAT && k.heat_progress < (k.heat_zone.first + k.heat_zone.second) / 2)
                r.frame();
            if (k.step == KitchenPanel::Step::HEAT) {
                key(Key::Space);
                perfect_stops += k.heat_quality == "perfect";
            }
            break;
        default: key(Key::Space); break;   // plate, serve
        }
    }
    EXPECT_EQ(m.mode(), Mode::SETTLE);
    EXPECT_GT(r.st().served_today, 0);
    EXPECT_EQ(r.st().served_today, r.st().today_target()) << "every customer served";
    EXPECT_EQ(perfect_stops, r.st().served_today) << "every dish taken off inside the window";
}

// Space goes through the steps in their order, each time on the button that shows its
// label; "出锅" is judged where the bar stood when the key went down, and a held key
// does one step only.
TEST(MainKeys, TheNextStepKeyDoesEachStepInOrderAndJudgesOnKeyDown) {
    Rig r;
    order_by_keys(r);
    KitchenPanel& k = r.m().kitchen();
    ASSERT_EQ(k.step, KitchenPanel::Step::SELECT);
    auto space = [&](const char* expected_button) {
        Button* next = k.next_step_button();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->name(), expected_button);
        for (auto& [b, label] : labelled(r, k)) {
            if (label == "空格") {
                EXPECT_EQ(b, next) << "the label is on the button Space presses";
            }
        }
        r.input().key(Key::Space);
    };
    struct Case {
        const char* what;
        int edge;        // -1 lower, +1 upper
        double offset;   // from that edge
        const char* quality;
    } cases[] = {
        {"exactly the lower edge", -1, 0, "perfect"},
        {"exactly the upper edge", +1, 0, "perfect"},
        {"just past the upper edge", +1, 0.002, "burnt"},
        {"just below the lower edge", -1, -0.002, "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(k.step, KitchenPanel::Step::SELECT);
        ASSERT_TRUE(k.selected.empty());
        space("heat_button");
        EXPECT_EQ(k.step, KitchenPanel::Step::SELECT) << "nothing chosen: the stove refuses";
        EXPECT_EQ(status(k), "先点几样食材再下锅～");
        for (const std::string& id : rec::text_list(rec::list(k.dish, "required")))
            r.input().key(key_named(basket_button(r, id)->key_hint()));
        for (rec::Whole cut = 1; cut <= k.cut_needed; ++cut) {
            space("cut_button");
            EXPECT_EQ(k.cut_count, cut);
        }
        space("heat_button");
        ASSERT_EQ(k.step, KitchenPanel::Step::HEAT);
        r.frame();
        const double at = (c.edge < 0 ? k.heat_zone.first : k.heat_zone.second) + c.offset;
        k.heat_progress = at;
        space("stop_button");
        EXPECT_EQ(k.step, KitchenPanel::Step::PLATE) << "judged on key down";
        EXPECT_EQ(k.heat_quality, c.quality);
        EXPECT_EQ(k.heat_progress, at);
        r.input().key(Key::Space, true);
        EXPECT_EQ(k.step, KitchenPanel::Step::PLATE) << "a held key does not plate too";
        space("plate_button");
        EXPECT_EQ(k.step, KitchenPanel::Step::READY);
        // thrown away, for the next case (a plated dish asks twice)
        r.input().key(Key::Backspace);
        r.input().key(Key::Backspace);
        r.frame();
    }
    r.cook_and_plate();
    const rec::Whole served = r.st().served_today;
    space("serve_button");
    r.frame();
    EXPECT_EQ(r.st().served_today, served + 1);
}

// Throwing away by key: a plated dish needs a second press, and holding the key down
// is not one; from the stove the key throws away at once.
TEST(MainKeys, TheDiscardKeyAsksTwiceForAPlatedDish) {
    struct Case {
        const char* what;
        bool plated;
        int presses;   // to throw away
    } cases[] = {{"on the stove", false, 1}, {"plated", true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        order_by_keys(r);
        KitchenPanel& k = r.m().kitchen();
        ASSERT_EQ(k.step, KitchenPanel::Step::SELECT);
        if (c.plated) {
            r.cook_and_plate();
        } else {
            for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) k.press_ingredient(id);
            while (k.cut_count < k.cut_needed) k.press_cut();
            k.press_heat();
        }
        const KitchenPanel::Step cooked = k.step;
        for (int i = 1; i < c.presses; ++i) {
            r.input().key(Key::Backspace);
            EXPECT_EQ(k.step, cooked);
            EXPECT_EQ(status(k), "再点一次【倒掉】，这盘菜就扔了");
            r.input().key(Key::Backspace, true);
            EXPECT_EQ(k.step, cooked) << "a held key is one press";
        }
        r.input().key(Key::Delete);
        EXPECT_EQ(k.step, KitchenPanel::Step::SELECT);
        EXPECT_TRUE(k.selected.empty());
        EXPECT_EQ(r.m().mode(), Mode::PLAY) << "the order stays";
    }
}

// Space with nothing to cook stays the kitchen's: tapped while waiting (before the
// first order and after a serve) it says why, and never wakes the ring so that the
// next tap would open the shop under the player's hands.
TEST(MainKeys, SpaceWithNothingToCookNeitherWakesTheRingNorOpensAnything) {
    // the customer in front, if any, has named her dish: the line points at 开始做菜
    auto tap_while_waiting = [](Rig& r) {
        KitchenPanel& k = r.m().kitchen();
        ASSERT_EQ(k.step, KitchenPanel::Step::IDLE);
        const bool waiting_customer = !rec::is_empty(r.m().day_flow().current_customer);
        const char* says = waiting_customer ? "客人点好了，先点「开始做菜」～" : "还没有订单，等客人点单～";
        for (int i = 0; i < 3; ++i) {
            r.h.tree.key(Key::Space);
            r.frame();
            EXPECT_FALSE(r.h.tree.focus.shown()) << "tap " << i;
            EXPECT_EQ(r.m().mode(), Mode::PLAY) << "tap " << i;
        }
        EXPECT_EQ(status(k), says);
    };
    {
        SCOPED_TRACE("before the first order");
        Rig r;
        r.new_game_to_play();
        tap_while_waiting(r);
    }
    {
        SCOPED_TRACE("after a serve");
        Rig r;
        order_by_keys(r);
        r.cook_and_plate();
        r.h.tree.key(Key::Space);   // serve
        r.frame();
        tap_while_waiting(r);
    }
}

// With tabs, the basket's keys take what the chosen tab shows, in its order, and
// nothing else; Q and E label the tabs they lead to.
TEST(MainKeys, BasketKeysPickOnlyWhatTheChosenTabShows) {
    Rig r;
    order_by_keys(r, true);
    KitchenPanel& k = r.m().kitchen();
    ASSERT_EQ(k.step, KitchenPanel::Step::SELECT);
    ASSERT_TRUE(dynamic_cast<Control*>(k.find_child("tab_row"))->visible()) << "the whole catalogue brings tabs";

    // the basket as drawn, row by row
    auto shown = [&] {
        std::vector<Button*> out;
        for (auto& child : k.find_child("basket_grid")->children())
            if (auto* b = dynamic_cast<Button*>(child.get()); b && !b->is_queued_for_deletion()) out.push_back(b);
        return out;
    };
    auto id_of = [&](Button* b) {
        for (auto& [id, button] : k.ingredient_buttons)
            if (button == b) return id;
        return std::string();
    };
    const std::vector<std::string> labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Z", "X", "C", "V", "B"};
    auto tab_labels = [&] {
        std::map<std::string, std::string> out;
        for (auto& [cat, tab] : k.category_buttons)
            if (!tab->key_hint().empty()) out[tab->key_hint()] = cat;
        return out;
    };

    std::vector<Button*> all = shown();
    ASSERT_GT(all.size(), labels.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->key_hint(), i < labels.size() ? labels[i] : "") << i;
    EXPECT_EQ(tab_labels(), (std::map<std::string, std::string>{{"Q", "调味"}, {"E", "主食"}}));
    r.input().key(Key::B);
    EXPECT_EQ(k.selected, (std::vector<std::string>{id_of(all[14])}));
    r.input().key(Key::B);
    EXPECT_TRUE(k.selected.empty()) << "a second press puts it back";

    r.input().key(Key::E);
    r.frame();
    ASSERT_EQ(k.active_category, "主食");
    EXPECT_EQ(tab_labels(), (std::map<std::string, std::string>{{"Q", "全部"}, {"E", "素菜"}}));
    const std::vector<Button*> staples = shown();
    ASSERT_GE(staples.size(), 2u);
    ASSERT_LT(staples.size(), labels.size());
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < staples.size(); ++i) {
        EXPECT_EQ(staples[i]->key_hint(), labels[i]);
        r.input().key(key_named(labels[i]));
        expected.push_back(id_of(staples[i]));
    }
    EXPECT_EQ(k.selected, expected);
    r.input().key(key_named(labels[staples.size()]));
    EXPECT_EQ(k.selected, expected) << "a key past the shown items takes nothing from another tab";
    for (const std::string& id : k.selected)
        EXPECT_EQ(rec::text(r.fx.data.ingredient(id), "category", "素菜"), "主食") << id;

    r.input().key(Key::PageUp);   // a controller's left shoulder
    r.frame();
    EXPECT_EQ(k.active_category, "全部");

    // down the long basket with the D-pad: it scrolls to keep the ring in view
    r.input().pad(PadButton::Down);
    for (int i = 0; i < 6; ++i) r.input().pad(PadButton::Down);
    r.frame();
    Button* ringed = r.h.tree.focus.focused();
    ASSERT_EQ(ringed, shown().at(30));
    const auto& basket = dynamic_cast<Control&>(*k.find_child("basket"));
    EXPECT_GE(ringed->to_global({0, 0}).y, basket.to_global({0, 0}).y);
    EXPECT_LE(ringed->to_global(ringed->size()).y, basket.to_global(basket.size()).y);

    // scrolled, the keys name the rows in view: "1" starts the first of them, so every
    // item has a key once in view and no key takes one out of sight (an arrow key
    // first: after the D-pad the labels name the controller's buttons, and it has none)
    r.input().key(Key::Left);
    r.frame();
    const std::vector<Button*> now = shown();
    const auto one = std::find_if(now.begin(), now.end(), [](Button* b) { return b->key_hint() == "1"; });
    ASSERT_NE(one, now.end());
    const auto first = static_cast<std::size_t>(one - now.begin());
    ASSERT_GT(first, labels.size()) << "a row past the 15th item leads";
    EXPECT_EQ(now[first - 1]->key_hint(), "");
    for (std::size_t i = 0; i < labels.size() && first + i < now.size(); ++i)
        EXPECT_EQ(now[first + i]->key_hint(), labels[i]) << i;
    auto in_view = [&](Button* b) {
        return b->to_global({0, 0}).y >= basket.to_global({0, 0}).y - 0.5f &&
               b->to_global(b->size()).y <= basket.to_global(basket.size()).y + 0.5f;
    };
    for (const char* label : {"1", "B"}) {
        SCOPED_TRACE(label);
        const std::size_t at = first + static_cast<std::size_t>(
            std::find(labels.begin(), labels.end(), label) - labels.begin());
        if (at >= now.size()) continue;
        const std::string id = id_of(now[at]);
        const bool was = std::find(k.selected.begin(), k.selected.end(), id) != k.selected.end();
        r.input().key(key_named(label));
        r.frame();
        EXPECT_NE(std::find(k.selected.begin(), k.selected.end(), id) != k.selected.end(), was) << id;
        EXPECT_TRUE(in_view(now[at])) << "the picked item is scrolled into view";
    }
}

// Enter and a controller's A press the button with the ring while the ring is shown on
// one; otherwise they start the cooking and do the next step. In the basket the D-pad
// moves the ring row by row, and past the last row on to the next step.
TEST(MainKeys, ControllerAPressesTheRingOrDoesTheNextStep) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    for (int i = 0; i < 100 && rec::is_empty(m.day_flow().current_customer); ++i) r.run(0.1);
    if (reply_button(r, r.option_index(true))) {
        r.input().key(key_named(reply_button(r, r.option_index(true))->key_hint()));
        r.frame();
    }
    ASSERT_TRUE(start_offered(m));
    r.input().pad(PadButton::A);
    r.frame();
    KitchenPanel& k = m.kitchen();
    ASSERT_EQ(k.step, KitchenPanel::Step::SELECT) << "A starts the cooking at once";
    EXPECT_FALSE(r.h.tree.focus.shown()) << "without showing the ring first";

    FocusRing& ring = r.h.tree.focus;
    auto& grid = *k.find_child("basket_grid");
    auto at = [&](std::size_t i) { return dynamic_cast<Button*>(grid.children()[i].get()); };
    r.input().pad(PadButton::Down);
    EXPECT_EQ(ring.focused(), at(0)) << "the first arrow comes to the basket";
    EXPECT_TRUE(ring.shown());
    r.input().pad(PadButton::Right);
    EXPECT_EQ(ring.focused(), at(1));
    r.input().pad(PadButton::Left);
    EXPECT_EQ(ring.focused(), at(0));
    r.input().pad(PadButton::A);
    EXPECT_EQ(k.selected.size(), 1u) << "A takes the ingredient with the ring";
    r.input().pad(PadButton::A);
    EXPECT_TRUE(k.selected.empty()) << "and puts it back";

    for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) k.press_ingredient(id);
    for (int i = 0; i < 10 && ring.focused() != k.next_step_button(); ++i) r.input().pad(PadButton::Down);
    ASSERT_EQ(ring.focused(), k.next_step_button()) << "past the last row the ring goes on to the next step";
    // the ring presses 切菜 while it is open; once shut, A does the next step, 下锅
    for (int i = 0; i < 10 && k.step == KitchenPanel::Step::SELECT; ++i) r.input().pad(PadButton::A);
    ASSERT_EQ(k.step, KitchenPanel::Step::HEAT);
    EXPECT_EQ(ring.shown_on(r.h.tree.root(), r.h.tree.screen_size()), nullptr) << "the ring's 下锅 is shut now";
    r.run(0.05);
    r.input().pad(PadButton::A);
    EXPECT_EQ(k.step, KitchenPanel::Step::PLATE) << "so A takes the dish off the stove";
    r.input().pad(PadButton::A);
    EXPECT_EQ(k.step, KitchenPanel::Step::READY);
    r.input().pad(PadButton::X);
    EXPECT_EQ(k.step, KitchenPanel::Step::READY) << "X asks first";
    r.input().pad(PadButton::X);
    EXPECT_EQ(k.step, KitchenPanel::Step::SELECT);
}

// Every way the window goes away during a day (the focus to another window, minimised,
// hidden, the phone sent to the background) opens the one pause.
TEST(MainKeys, TheWindowGoingAwayInAnyWayOpensOnePause) {
    struct Case {
        const char* what;
        Uint32 type;
        Uint8 window_event;
    } cases[] = {
        {"focus lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED},
        {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN},
        {"the phone to the background", SDL_APP_WILLENTERBACKGROUND, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.new_game_to_play();
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.window_event;
        r.h.tree.handle_event(e);
        r.frame();
        EXPECT_EQ(r.m().mode(), Mode::PAUSE);
        EXPECT_NE(r.overlay_screen<PauseScreen>(), nullptr);
        const std::size_t open = r.overlay_count();
        r.h.tree.handle_event(e);
        r.frame();
        EXPECT_EQ(r.overlay_count(), open) << "the pause already open stays the only one";
        EXPECT_EQ(r.m().mode(), Mode::PAUSE);
    }
}

// The key labels: on the buttons the keys press, clear of every text, and gone when
// the player switches them off.
TEST(MainKeys, KeyLabelsSitClearOfTextsAndCanBeSwitchedOff) {
    Rig r;
    r.new_game_to_play();
    r.st().unlocked.clear();
    for (const Record& d : r.fx.data.dish_list) r.st().unlocked.push_back(rec::text(d, "id"));
    MainScreen& m = r.m();
    for (int i = 0; i < 100 && rec::is_empty(m.day_flow().current_customer); ++i) r.run(0.1);
    r.run(0.5);   // the bubble faded in

    auto global = [](const Control& c, Rect2 local) {
        Vec2 a = c.to_global(local.pos), b = c.to_global(local.pos + local.size);
        return Rect2{a, b - a};
    };
    auto overlaps = [](Rect2 a, Rect2 b) {
        return a.size.x > 0 && b.size.x > 0 && a.pos.x < b.pos.x + b.size.x && b.pos.x < a.pos.x + a.size.x &&
               a.pos.y < b.pos.y + b.size.y && b.pos.y < a.pos.y + a.size.y;
    };
    // every text of the play screen: button texts and labels that are shown
    auto texts = [&] {
        std::vector<Rect2> out;
        for (Button* b : r.all<Button>(m))
            if (b->is_visible_in_tree() && !b->is_queued_for_deletion()) out.push_back(global(*b, b->text_rect()));
        for (Label* l : r.all<Label>(m))
            if (l->is_visible_in_tree() && !l->text().empty()) out.push_back(global(*l, {{0, 0}, l->text_size()}));
        return out;
    };
    auto check = [&](const char* moment) {
        SCOPED_TRACE(moment);
        r.h.tree.layout();
        const std::vector<Rect2> all_texts = texts();
        int seen = 0;
        for (Control* panel : {static_cast<Control*>(&m.lobby()), static_cast<Control*>(&m.kitchen())})
            for (auto& [b, label] : labelled(r, *panel)) {
                if (!b->is_visible_in_tree()) continue;
                ++seen;
                const Rect2 badge = global(*b, b->key_hint_rect());
                for (const Rect2& t : all_texts)
                    EXPECT_FALSE(overlaps(badge, t)) << b->name() << " " << label << " over a text at " << t.pos.x
                                                     << "," << t.pos.y;
            }
        EXPECT_GT(seen, 0);
    };
    check("the customer's line and replies");
    if (reply_button(r, 0)) {
        r.input().key(Key::Num1);
        r.frame();
        check("the start button");
    }
    // the player's setting, switched in the pause
    auto switch_hints = [&](bool on) {
        r.fx.settings.key_hints = on;
        m._on_settings_changed();
    };
    ASSERT_TRUE(start_offered(m));
    switch_hints(false);
    EXPECT_TRUE(labelled(r, m.lobby()).empty());
    switch_hints(true);
    EXPECT_FALSE(labelled(r, m.lobby()).empty());

    r.input().key(Key::Space);
    r.frame();
    ASSERT_EQ(m.kitchen().step, KitchenPanel::Step::SELECT);
    check("the basket with its tabs and the action bar");
    switch_hints(false);
    EXPECT_TRUE(labelled(r, m.kitchen()).empty());
    switch_hints(true);
    EXPECT_FALSE(labelled(r, m.kitchen()).empty());

    // off in the settings file from the first frame
    Rig off({}, main_rig::built_game_dir(), [](Rig& rig) { rig.fx.settings.key_hints = false; });
    off.new_game_to_play();
    off.reply_and_order();
    off.frame();
    EXPECT_TRUE(labelled(off, off.m().kitchen()).empty());
}

// The play screen's keys stop at whatever lies over it: nothing behind the shop, the
// pause, help or the debug panel is picked, cooked or thrown away.
TEST(MainKeys, NoPlayKeyReachesTheKitchenBehindAnOverlay) {
    struct Case {
        const char* what;
        void (MainScreen::*open)();
    } cases[] = {
        {"shop", &MainScreen::_open_shop},
        {"pause", &MainScreen::_open_pause},
        {"help", &MainScreen::_open_help},
        {"debug", &MainScreen::_toggle_debug},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        order_by_keys(r);
        KitchenPanel& k = r.m().kitchen();
        ASSERT_EQ(k.step, KitchenPanel::Step::SELECT);
        const std::vector<std::string> chosen = {k.ingredient_buttons.rbegin()->first};
        k.press_ingredient(chosen[0]);
        (r.m().*c.open)();
        r.frame();
        ASSERT_NE(r.m().mode(), Mode::PLAY);
        // Space last: on help it presses the page's one button, which closes it
        for (Key key : {Key::Num1, Key::Z, Key::E, Key::Backspace, Key::Space}) r.input().key(key);
        r.frame();
        EXPECT_EQ(k.selected, chosen);
        EXPECT_EQ(k.step, KitchenPanel::Step::SELECT);
        EXPECT_EQ(k.active_category, "全部");
    }
}

// The labels name the keys of the device used last, through the same input path as
// real events: the controller's buttons after a controller (none on the basket and the
// replies, which the D-pad reaches), the keyboard's after a key or a click, none at all
// after a touch; the corner line names the pause the same way.
TEST(MainKeys, KeyLabelsFollowTheDeviceUsedLast) {
    Rig r;
    MainScreen& m = r.m();
    r.new_game_to_play();
    r.st().unlocked.clear();
    for (const Record& d : r.fx.data.dish_list) r.st().unlocked.push_back(rec::text(d, "id"));
    for (int i = 0; i < 100 && rec::is_empty(m.day_flow().current_customer); ++i) r.run(0.1);
    r.run(0.5);
    ASSERT_NE(reply_button(r, 0), nullptr);

    // a spot where a press or a touch does nothing: the bottom hint line
    const Vec2 nowhere{300, 700};
    struct Switch {
        const char* what;
        std::function<void()> input;
        InputDevice device;
    };
    const Switch switches[] = {
        {"controller button", [&] { r.input().pad(PadButton::Y); }, InputDevice::Controller},
        {"key", [&] { r.input().key(Key::Tab); }, InputDevice::Keyboard},
        {"controller stick", [&] { r.input().pad_stick(0, 0.9f); r.input().pad_stick(0, 0); }, InputDevice::Controller},
        {"touch", [&] { r.input().touch_press(nowhere); r.input().touch_release(nowhere); }, InputDevice::Touch},
        {"click", [&] { r.input().click(nowhere); }, InputDevice::Keyboard},
        {"touch again", [&] { r.input().touch_press(nowhere); r.input().touch_release(nowhere); }, InputDevice::Touch},
        {"key again", [&] { r.input().key(Key::Tab); }, InputDevice::Keyboard},
    };
    auto labels_of = [&](Control& panel) {
        std::map<std::string, std::string> out;
        for (auto& [b, label] : labelled(r, panel))
            if (b->is_visible_in_tree()) out[b->name()] = label;
        return out;
    };
    using Labels = std::map<std::string, std::string>;

    // the replies: numbers by keyboard, nothing by controller or touch
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.what);
        s.input();
        r.frame();
        ASSERT_TRUE(reply_button(r, 0)) << "the input pressed a reply";
        const Labels got = labels_of(m.lobby());
        auto* corner = dynamic_cast<Label*>(m.find_child("key_label"));
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->text(), s.device == InputDevice::Controller ? "Start 暂停"
                                  : s.device == InputDevice::Touch    ? "点击右上「设置」暂停"
                                                                      : "Esc 暂停");
        if (s.device == InputDevice::Keyboard)
            EXPECT_EQ(got, (Labels{{"reply_0", "1"}, {"reply_1", "2"}, {"reply_2", "3"}}));
        else
            EXPECT_TRUE(got.empty()) << got.begin()->first << " " << got.begin()->second;
    }
    r.input().key(key_named(reply_button(r, r.option_index(true))->key_hint()));
    r.frame();
    ASSERT_TRUE(start_offered(m));
    r.input().pad(PadButton::Y);
    EXPECT_EQ(labels_of(m.lobby()), (Labels{{"action", "A"}}));
    r.input().key(Key::Space);
    r.frame();
    KitchenPanel& k = m.kitchen();
    ASSERT_EQ(k.step, KitchenPanel::Step::SELECT);

    // the kitchen with its tabs: the next step, throwing away, the tabs either side, the basket
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.what);
        s.input();
        r.frame();
        ASSERT_EQ(k.step, KitchenPanel::Step::SELECT) << "the input changed the kitchen";
        Labels got = labels_of(k);
        int basket = 0;
        for (auto it = got.begin(); it != got.end();)
            if (it->first.rfind("ing_", 0) == 0) {
                ++basket;
                it = got.erase(it);
            } else {
                ++it;
            }
        const std::string last_tab = "tab_" + std::string(KitchenPanel::ING_CATEGORIES.back());
        const std::string second_tab = "tab_" + std::string(KitchenPanel::ING_CATEGORIES[1]);
        switch (s.device) {
        case InputDevice::Controller:
            EXPECT_EQ(got, (Labels{{"heat_button", "A"}, {"discard_button", "X"}, {last_tab, "LB"}, {second_tab, "RB"}}));
            EXPECT_EQ(basket, 0);
            break;
        case InputDevice::Touch:
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(basket, 0);
            break;
        default:
            EXPECT_EQ(got, (Labels{{"heat_button", "空格"}, {"discard_button", "退格"}, {last_tab, "Q"}, {second_tab, "E"}}));
            EXPECT_GT(basket, 0);
            break;
        }
    }
    // a label shown later (the next step moves on) is named for the device too
    r.input().pad(PadButton::Y);
    const std::string first = k.ingredient_buttons.begin()->first;
    k.press_ingredient(first);
    r.frame();
    Button* next = k.next_step_button();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->key_hint(), "A") << next->name();
}

// F1, and the controller's Back that arrives as F1, open help where the status bar's
// 玩法 button takes a click (the day and the settlement) and close it again; under any
// other screen or overlay they do nothing.
TEST(MainKeys, TheHelpKeyOpensAndClosesHelpWhereItsButtonIsReachable) {
    struct HelpKey {
        const char* what;
        void (*press)(Rig&);
    } keys[] = {
        {"F1", [](Rig& r) { r.input().key(Key::F1); }},
        {"Back", [](Rig& r) { r.input().pad(PadButton::Back); }},
    };
    for (const HelpKey& key : keys) {
        SCOPED_TRACE(key.what);
        for (bool settle : {false, true}) {
            SCOPED_TRACE(settle ? "settlement" : "day");
            Rig r;
            r.new_game_to_play();
            if (settle) r.m()._end_day();
            r.frame();
            const Mode before = r.m().mode();
            key.press(r);
            r.frame();
            EXPECT_EQ(r.m().mode(), Mode::PAUSE);
            EXPECT_NE(r.overlay_screen<HelpScreen>(), nullptr);
            key.press(r);
            r.frame();
            EXPECT_EQ(r.m().mode(), before);
            EXPECT_EQ(r.overlay_screen<HelpScreen>(), nullptr);
        }
    }
    struct Case {
        const char* what;
        std::function<void(Rig&)> reach;
    } cases[] = {
        {"title", [](Rig& r) { r.frame(); }},
        {"day's card", [](Rig& r) { r.new_game_to_card(); }},
        {"pause", [](Rig& r) { r.new_game_to_play(); r.m()._open_pause(); }},
        {"shop", [](Rig& r) { r.new_game_to_play(); r.m()._open_shop(); }},
        {"debug", [](Rig& r) { r.new_game_to_play(); r.m()._toggle_debug(); }},
        {"question over the pause", [](Rig& r) {
             r.new_game_to_play();
             r.m()._open_pause();
             r.m()._on_pause_back_to_title();
         }},
    };
    for (const Case& c : cases) {
        for (const HelpKey& key : keys) {
            SCOPED_TRACE(std::string(c.what) + " " + key.what);
            Rig r;
            c.reach(r);
            r.frame();
            const Mode before = r.m().mode();
            key.press(r);
            r.frame();
            EXPECT_EQ(r.m().mode(), before);
            EXPECT_EQ(r.overlay_screen<HelpScreen>(), nullptr);
        }
    }
}

// The labels as drawn: a controller's "X" badge on 倒掉 and no badge on the basket,
// where the keyboard's numbers were; a touch leaves no badge at all. Written for
// people to look at as well.
TEST(MainKeys, ControllerLabelsAreDrawnWhereTheKeyboardOnesWere) {
    Rig r;
    order_by_keys(r, true);
    KitchenPanel& k = r.m().kitchen();
    ASSERT_EQ(k.step, KitchenPanel::Step::SELECT);
    auto* discard = dynamic_cast<Button*>(k.find_child("discard_button"));
    r.input().key(Key::Tab);
    r.frame();
    Button* item = nullptr;
    for (auto& [id, b] : k.ingredient_buttons)
        if (b->is_visible_in_tree() && !b->key_hint().empty()) item = b;
    ASSERT_TRUE(discard && item);
    // the middle of the badge's top frame line, clear of its rounded corners and its text
    auto corner = [](Button& b, Rect2 badge) {
        const Vec2 p = b.to_global(badge.pos + Vec2{badge.size.x * 0.5f, 0.5f});
        return Vec2{std::floor(p.x), std::floor(p.y)};
    };
    const Rect2 item_badge = item->key_hint_rect();
    ASSERT_GT(item_badge.size.x, 0);
    const Vec2 at_item = corner(*item, item_badge);
    const Color keyboard_item = r.h.pixel(int(at_item.x), int(at_item.y));

    r.input().pad(PadButton::Y);
    r.frame();
    ASSERT_EQ(discard->key_hint(), "X");
    const Vec2 at_discard = corner(*discard, discard->key_hint_rect());
    const Color pad_discard = r.h.pixel(int(at_discard.x), int(at_discard.y));
    const Color pad_item = r.h.pixel(int(at_item.x), int(at_item.y));
    EXPECT_EQ(r.h.screen.save_png(test_support::shots_dir() / "keys_controller_labels.png"), 0);

    const Vec2 nowhere{300, 700};
    r.input().touch_press(nowhere);
    r.input().touch_release(nowhere);
    r.frame();
    const Color touch_discard = r.h.pixel(int(at_discard.x), int(at_discard.y));
    const Color touch_item = r.h.pixel(int(at_item.x), int(at_item.y));
    EXPECT_EQ(r.h.screen.save_png(test_support::shots_dir() / "keys_touch_no_labels.png"), 0);

    auto same = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
    };
    EXPECT_TRUE(same(pad_discard, discard->hint_style.border)) << "the controller's badge is drawn";
    EXPECT_FALSE(same(touch_discard, pad_discard)) << "a touch takes the badge away";
    EXPECT_TRUE(same(keyboard_item, item->hint_style.border)) << "the keyboard's number is drawn";
    EXPECT_FALSE(same(pad_item, keyboard_item)) << "no number badge under a controller";
    EXPECT_TRUE(same(pad_item, touch_item)) << "the basket looks alike with a controller and after a touch";
}
