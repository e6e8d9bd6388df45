// Pointer routing, the button's interaction table, key consumption and scrolling.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/box.h"
#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/scroll_box.h"

namespace {

// Records the pointer events it receives; answers `handles` for each.
struct Pad final : Control {
    // The log is held by reference and shared by the pads of one test, so a single vector shows
    // the order in which they were reached. It has to outlive the tree, which is why the tests
    // declare it first.
    explicit Pad(std::vector<std::string>& log, std::string tag, bool handles = false)
        : log_(log), tag_(std::move(tag)), handles_(handles) {}
    // Only the press is logged, so a click, which is a press and a release, leaves one entry per
    // pad reached. The answer is the same for every kind of event.
    bool gui_input(const PointerEvent& ev) override {
        if (ev.kind == PointerKind::Press) log_.push_back(tag_);
        return handles_;
    }

private:
    std::vector<std::string>& log_;
    std::string tag_;
    bool handles_;
};

// Hands back the same control with its own type, so the result of add_child can be placed and
// bound in one expression. The rectangle is a position and a size, not two corners: {100, 100,
// 200, 60} covers x 100 to 300 and y 100 to 160.
template <class T>
T& place(T& c, Rect2 r) {
    c.set_position(r.pos);
    c.set_size(r.size);
    return c;
}

TEST(PointerRouting, ADimLayerKeepsClicksFromThePlayScreen) {
    SceneTree tree;
    auto& play = place(tree.root().add_child<Control>(), {0, 0, 1280, 720});
    auto& start = place(play.add_child<Button>("开始"), {100, 100, 200, 60});
    int pressed = 0;
    start.pressed.connect([&] { ++pressed; });
    auto& overlay = place(tree.root().add_child<Control>(), {0, 0, 1280, 720});
    // The overlay covers the whole screen and is added after the play screen, so it must be set to
    // ignore the pointer itself. Its children can still be hit, which the second half relies on.
    overlay.set_mouse_filter(MouseFilter::Ignore);
    tree.advance(0);
    tree.click({150, 120});
    EXPECT_EQ(pressed, 1) << "an empty overlay layer lets the click through";

    auto& dim = overlay.add_child<ColorRect>(Color{0, 0, 0, 0.65f});
    dim.set_full();
    tree.advance(0);
    tree.click({150, 120});
    // The count is still the one from the first click: the point lies inside the button both
    // times, but the dim now takes the press.
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(tree.hit({150, 120}), &dim);
}

TEST(PointerRouting, PassBubblesToTheParentChainAndStopEndsIt) {
    std::vector<std::string> log;
    SceneTree tree;
    // The nest is outer, skip, mid, inner, and the point (50, 50) lies inside all four, so only
    // the mouse filters decide who hears the press.
    auto& outer = place(tree.root().add_child<Pad>(log, "outer"), {0, 0, 400, 400});
    auto& skip = place(outer.add_child<Control>(), {0, 0, 400, 400});
    skip.set_mouse_filter(MouseFilter::Ignore);
    auto& mid = place(skip.add_child<Pad>(log, "mid"), {0, 0, 300, 300});
    mid.set_mouse_filter(MouseFilter::Pass);
    auto& inner = place(mid.add_child<Pad>(log, "inner"), {0, 0, 100, 100});
    inner.set_mouse_filter(MouseFilter::Pass);
    tree.advance(0);

    tree.click({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "mid", "outer"})) << "the ignoring holder is skipped";
    log.clear();
    // Stop does not keep the event from mid itself: mid is still reached from inner, and the walk
    // up ends there, before outer.
    mid.set_mouse_filter(MouseFilter::Stop);
    tree.click({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "mid"}));
    log.clear();
    // With inner ignoring the pointer, the same point falls to mid as the target, and mid's Stop
    // from the step before still keeps outer out of the log.
    inner.set_mouse_filter(MouseFilter::Ignore);
    tree.click({50, 50});
    EXPECT_EQ(log, std::vector<std::string>{"mid"}) << "an ignoring control is never the target";
}

TEST(PointerRouting, HigherDrawOrderIsHitFirstAndScaleMovesTheHitArea) {
    std::vector<std::string> log;
    SceneTree tree;
    // Both pads cover the same square. The z index of 50 lifts the one added first above its later
    // sibling, so the log must name low alone.
    auto& low = place(tree.root().add_child<Pad>(log, "low", true), {0, 0, 100, 100});
    place(tree.root().add_child<Pad>(log, "high", true), {0, 0, 100, 100});
    low.set_z_index(50);
    tree.advance(0);
    tree.click({10, 10});
    EXPECT_EQ(log, std::vector<std::string>{"low"});

    auto& grown = place(tree.root().add_child<Pad>(log, "grown", true), {300, 300, 100, 100});
    // The scale works about the pivot, so the centre at (350, 350) stays put and the half size of
    // 50 becomes 100. (260, 260) is outside the unscaled square but inside the grown one, and
    // (460, 460) is outside both. There is no advance before the hit tests, so they must see the
    // new scale at once.
    grown.set_pivot({50, 50});
    grown.set_scale({2, 2});   // now covers 250..450
    EXPECT_EQ(tree.hit({260, 260}), &grown);
    EXPECT_EQ(tree.hit({460, 460}), nullptr);
}

TEST(PointerRouting, ClippedAreasHideTheirChildrenOutside) {
    SceneTree tree;
    auto& clip = place(tree.root().add_child<Control>(), {0, 0, 100, 100});
    clip.set_clip_children(true);
    clip.set_mouse_filter(MouseFilter::Ignore);
    // The child is 300 wide in a parent 100 wide. (150, 50) lies inside the child's own rectangle,
    // so without the clipping it would be hit there.
    auto& wide = place(clip.add_child<Control>(), {0, 0, 300, 100});
    EXPECT_EQ(tree.hit({50, 50}), &wide);
    EXPECT_EQ(tree.hit({150, 50}), nullptr);
}

// The button's interaction table, one row per case.
TEST(ButtonInteraction, EveryRowOfTheTable) {
    enum Step { Enter, Leave, Press, DragOut, DragIn, Release, Cancel };
    struct Row {
        const char* name;
        bool disabled;
        std::vector<Step> steps;
        ButtonLook look;   // after the steps
        int pressed;
        int pressed_down;  // raised at the press itself, whatever follows
        // The default lets the rows for an enabled button leave this count out.
        int refused = 0;   // a press on it while disabled
    };
    // The counts tell the two signals apart: pressed_down is raised as the button goes down and
    // stays at 1 even when the press is later dragged off or cancelled, while pressed needs a
    // release inside.
    const Row rows[] = {
        {"hover", false, {Enter}, ButtonLook::Hover, 0, 0},
        {"hover ends", false, {Enter, Leave}, ButtonLook::Normal, 0, 0},
        {"press", false, {Enter, Press}, ButtonLook::Pressed, 0, 1},
        {"drag out", false, {Enter, Press, DragOut}, ButtonLook::Normal, 0, 1},
        {"drag back in", false, {Enter, Press, DragOut, DragIn}, ButtonLook::Pressed, 0, 1},
        {"release inside", false, {Enter, Press, Release}, ButtonLook::Hover, 1, 1},
        {"release outside", false, {Enter, Press, DragOut, Release}, ButtonLook::Normal, 0, 1},
        {"out and back, release inside", false, {Enter, Press, DragOut, DragIn, Release}, ButtonLook::Hover, 1, 1},
        {"cancelled by a scroll", false, {Enter, Press, Cancel}, ButtonLook::Normal, 0, 1},
        {"disabled", true, {Enter, Press, Release}, ButtonLook::Disabled, 0, 0, 1},
        {"disabled, hovered only", true, {Enter, Leave}, ButtonLook::Disabled, 0, 0, 0},
    };
    // Each row gets its own tree, button and counters, so no hover, held press or scroll carries
    // over from the row before.
    for (const Row& row : rows) {
        // Inside a scroll area, so a vertical drag can take the press over; every
        // other move in the table is sideways.
        SceneTree tree;
        // The view spans x 100 to 220 and y 100 to 150, and the button's minimum size fills it
        // exactly. The empty control of height 400 below the button makes the content taller than
        // the view, so there is something to scroll.
        auto& area = place(tree.root().add_child<ScrollBox>(), {100, 100, 120, 50});
        auto& col = area.add_child<VBox>();
        auto& b = col.add_child<Button>("按钮");
        b.set_custom_minimum_size({120, 50});
        col.add_child<Control>().set_custom_minimum_size({0, 400});
        b.set_disabled(row.disabled);
        int pressed = 0, pressed_down = 0, refused = 0;
        b.pressed.connect([&] { ++pressed; });
        b.press_refused.connect([&] { ++refused; });
        // The check inside the handler runs at the moment the signal is raised, which a count
        // taken after the steps could not show. It holds because no row presses twice: a second
        // press after a completed one would find pressed at 1.
        b.pressed_down.connect([&] {
            EXPECT_EQ(pressed, 0) << row.name << ": down comes before the release";
            ++pressed_down;
        });
        tree.advance(0);
        // Remembers where the pointer was last moved, as Press and Release take place there. In
        // "release outside" DragOut stores (600, 120), so the release lands off the button. The
        // start value is off the button too.
        Vec2 at{600, 120};
        for (Step s : row.steps) {
            switch (s) {
            case Enter: tree.move(at = {150, 120}); break;
            case Leave: tree.move(at = {600, 120}); break;
            case Press: tree.press(at); break;
            case DragOut: tree.move(at = {600, 120}); break;
            // Only 10 sideways and 2 down from the press at (150, 120), so coming back in does not
            // count as a vertical drag.
            case DragIn: tree.move(at = {160, 122}); break;
            case Release: tree.release(at); break;
            // 50 straight down from the press, enough for the scroll area to take the press over.
            // The content is already at its top and cannot move further that way, but the area
            // still counts as dragging.
            case Cancel: tree.move(at = {150, 170}); break;
            }
        }
        EXPECT_EQ(b.look(), row.look) << row.name;
        EXPECT_EQ(pressed, row.pressed) << row.name;
        EXPECT_EQ(pressed_down, row.pressed_down) << row.name;
        EXPECT_EQ(refused, row.refused) << row.name;
        // Only the rows with Cancel may leave the area dragging. For the others this also proves
        // that moving 450 sideways with the button held starts no scroll.
        bool cancelled = std::find(row.steps.begin(), row.steps.end(), Cancel) != row.steps.end();
        EXPECT_EQ(area.dragging(), cancelled) << row.name;
    }
}

// An ingredient button: an icon on it that passes the pointer on still lets the
// button show hover and take the press.
TEST(ButtonInteraction, ChildrenThatPassThePointerOnKeepTheButtonHoveredAndPressable) {
    SceneTree tree;
    auto& b = place(tree.root().add_child<Button>(), {100, 100, 92, 62});
    // In screen coordinates the icon covers x 128 to 164 and y 103 to 139, so (140, 110) is over
    // both it and the button.
    auto& icon = place(b.add_child<Control>(), {28, 3, 36, 36});
    icon.set_mouse_filter(MouseFilter::Pass);
    int pressed = 0;
    b.pressed.connect([&] { ++pressed; });
    tree.advance(0);
    tree.move({140, 110});
    // The tree names the innermost control as the hovered one, yet the button below it must show
    // hover as well, since the icon passes the pointer on.
    EXPECT_EQ(tree.hovered(), &icon);
    EXPECT_EQ(b.look(), ButtonLook::Hover);
    tree.click({140, 110});
    EXPECT_EQ(pressed, 1);
    tree.move({500, 500});
    EXPECT_EQ(b.look(), ButtonLook::Normal);
    EXPECT_FALSE(icon.is_hovered());
}

TEST(ButtonInteraction, AScreenBuiltInAHandlerTakesTheNextPressBeforeAnyFrame) {
    SceneTree tree;
    auto& open = place(tree.root().add_child<Button>("打开"), {0, 0, 100, 40});
    // Stays null until the handler has run, so the assertion after the first click stops the test
    // before the pointer is relied on.
    Button* inner = nullptr;
    int inner_pressed = 0;
    open.pressed.connect([&] {
        auto& screen = tree.root().add_child<Control>();
        screen.set_full();
        inner = &screen.add_child<Button>("关闭");
        // The minimum size must give the button its area without an advance, because the next
        // click comes straight after. It then covers x 300 to 400 and y 300 to 340, with (350,
        // 320) at its centre.
        inner->set_custom_minimum_size({100, 40});
        inner->set_position({300, 300});
        inner->pressed.connect([&] { ++inner_pressed; });
    });
    tree.advance(0);
    tree.click({50, 20});
    ASSERT_NE(inner, nullptr);
    tree.click({350, 320});   // no advance in between, as in one batch of events
    EXPECT_EQ(inner_pressed, 1);
}

// A double click on "升级" must buy one level, not also the next one that the redraw
// puts under the pointer; a double click on a button that stays still counts twice.
TEST(ButtonInteraction, TheSecondClickOfADoubleClickDoesNotPressWhatReplacedTheFirstButton) {
    struct Click {
        Vec2 at;
        // The click's place in a quick series: 1 for a single click, 2 for the second of a double
        // click, 3 for the third.
        int clicks;
        bool frame_before = true;
    };
    // LEFT and RIGHT are only 30 apart but lie on different buttons, one ending at x 100 and the
    // other starting at 104.
    const Vec2 BUY{50, 120}, LEFT{90, 20}, RIGHT{120, 20}, CONFIRM{50, 220};
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        int bought, left, right, confirmed;
    };
    // What is refused is a repeated click on a button that was put there since the series began,
    // not a repeated click on another button: LEFT then RIGHT counts once on each, although RIGHT
    // arrives as click 2.
    const Case cases[] = {
        {"a double click on a button that rebuilds its row", {{BUY, 1}, {BUY, 2}}, 1, 0, 0, 0},
        {"a triple click on it", {{BUY, 1}, {BUY, 2}, {BUY, 3}}, 1, 0, 0, 0},
        {"the second click before any frame, the old row only queued", {{BUY, 1}, {BUY, 2, false}}, 1, 0, 0, 0},
        {"a new single click after the double click", {{BUY, 1}, {BUY, 2}, {BUY, 1}}, 2, 0, 0, 0},
        {"a double click on a button that stays", {{LEFT, 1}, {LEFT, 2}}, 0, 2, 0, 0},
        {"quick clicks on two neighbouring buttons", {{LEFT, 1}, {RIGHT, 2}}, 0, 1, 1, 0},
        {"a double click on a button that takes one press per double click", {{CONFIRM, 1}, {CONFIRM, 2}}, 0, 0, 0, 1},
        {"and a click of its own after it", {{CONFIRM, 1}, {CONFIRM, 2}, {CONFIRM, 1}}, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        int bought = 0, left = 0, right = 0, confirmed = 0;
        place(tree.root().add_child<Button>("切菜"), {0, 0, 100, 40}).pressed.connect([&] { ++left; });
        place(tree.root().add_child<Button>("下锅"), {104, 0, 100, 40}).pressed.connect([&] { ++right; });
        auto& confirm = place(tree.root().add_child<Button>("重置存档"), {0, 200, 100, 40});
        // This button stays where it is, so without the flag its second click would count, as it
        // does for LEFT. A later click numbered 1 starts a new series and presses again.
        confirm.set_ignores_double_click(true);
        confirm.pressed.connect([&] { ++confirmed; });
        // every purchase redraws the row: a new button in the same place
        std::function<void()> build_row = [&] {
            auto& buy = place(tree.root().add_child<Button>("升级"), {0, 100, 100, 40});
            // The handler outlives this call of build_row, so the button is captured as a pointer
            // by value. build_row is a std::function captured by reference so that it can call
            // itself from here.
            buy.pressed.connect([&, b = &buy] {
                ++bought;
                // The button is only queued for removal, since its own signal is still being
                // raised. Until the next advance the old and the new button lie in the same place,
                // which is the state the case without a frame clicks into.
                b->queue_free();
                build_row();
            });
        };
        build_row();
        for (const Click& k : c.clicks) {
            // Skipping the advance keeps the queued button in the tree for the next click.
            if (k.frame_before) tree.advance(0.1);
            tree.click(k.at, k.clicks);
        }
        EXPECT_EQ(bought, c.bought);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(confirmed, c.confirmed);
    }
}

TEST(ButtonInteraction, TheLookFunctionMatchesTheTable) {
    // The first flag wins over all others. The second and third together give Pressed; the second
    // without the third gives Normal even with the fourth set, like a press dragged off the
    // button. The fourth matters only when the first two are false.
    EXPECT_EQ(button_look(true, true, true, true), ButtonLook::Disabled);
    EXPECT_EQ(button_look(false, true, true, false), ButtonLook::Pressed);
    EXPECT_EQ(button_look(false, true, false, true), ButtonLook::Normal);
    EXPECT_EQ(button_look(false, false, false, true), ButtonLook::Hover);
    EXPECT_EQ(button_look(false, false, false, false), ButtonLook::Normal);
}

TEST(ButtonInteraction, ATapOnATouchScreenPressesOnceAndLeavesNoHover) {
    SceneTree tree;
    auto& b = place(tree.root().add_child<Button>("按钮"), {100, 100, 120, 50});
    int pressed = 0;
    b.pressed.connect([&] { ++pressed; });
    tree.advance(0);
    tree.touch_press({150, 120});
    EXPECT_EQ(b.look(), ButtonLook::Pressed);
    tree.touch_release({150, 120});
    EXPECT_EQ(pressed, 1);
    // A lifted finger leaves no pointer over the button, unlike a mouse release, after which the
    // table above expects Hover.
    EXPECT_FALSE(b.is_hovered());
}

TEST(TouchInput, FingersMapOntoTheLogicalScreenAndSyntheticMouseEventsAreIgnored) {
    SceneTree tree;
    auto& b = place(tree.root().add_child<Button>(), {640, 360, 10, 10});
    int pressed = 0;
    b.pressed.connect([&] { ++pressed; });
    tree.advance(0);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window from 0 to 1. These two map to (645,
    // 365) on the 1280 by 720 logical screen, the centre of the small button, so a wrong mapping
    // would soon miss it.
    e.tfinger.x = 645.0f / 1280;
    e.tfinger.y = 365.0f / 720;
    tree.handle_event(e);
    // SDL's mouse copy of the same touch, which must not press a second time
    SDL_Event m{};
    // The copy is a button release sent while the finger is still down. If it were accepted it
    // would end the held press and count it early, hence the 0 expected right after it.
    m.type = SDL_MOUSEBUTTONUP;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 645;
    m.button.y = 365;
    tree.handle_event(m);
    EXPECT_EQ(pressed, 0);
    // The same event is reused, so the finger's id and position match those of the press.
    e.type = SDL_FINGERUP;
    tree.handle_event(e);
    EXPECT_EQ(pressed, 1);
}

struct KeyTaker final : Control {
    KeyTaker(std::vector<std::string>& log, std::string tag, Key takes)
        : log_(log), tag_(std::move(tag)), takes_(takes) {}
    // A repeat is turned down before it is logged. Any other key is logged even when it is not
    // taken, so the log shows who was asked, and the return value decides whether the key goes on.
    bool unhandled_key(const KeyEvent& ev) override {
        if (ev.repeat) return false;
        log_.push_back(tag_);
        return ev.key == takes_;
    }

private:
    std::vector<std::string>& log_;
    std::string tag_;
    Key takes_;
};

TEST(Keys, TheTopmostOverlayMayConsumeAKeyBeforeTheScreenBelow) {
    std::vector<std::string> log;
    SceneTree tree;
    // The nodes are nested, main, layer, story, and the innermost is asked first. The plain
    // control between them takes nothing, so a key that story declines still reaches main.
    auto& main = tree.root().add_child<KeyTaker>(log, "main", Key::Escape);
    auto& layer = main.add_child<Control>();
    auto& story = layer.add_child<KeyTaker>(log, "story", Key::Escape);
    tree.key(Key::Escape);
    EXPECT_EQ(log, std::vector<std::string>{"story"});
    log.clear();
    tree.key(Key::F2);
    EXPECT_EQ(log, (std::vector<std::string>{"story", "main"})) << "a key the overlay does not want goes on";
    log.clear();
    story.hide();
    tree.key(Key::Escape);
    EXPECT_EQ(log, std::vector<std::string>{"main"}) << "a hidden overlay takes no keys";
    log.clear();
    tree.key(Key::Escape, true);
    EXPECT_EQ(log, std::vector<std::string>{}) << "repeats reach nodes flagged, and these ignore them";
}

// SDL's key codes reach the widgets under the engine's names, modifiers folded to
// one bit each side; a key the engine does not name arrives as Unknown.
TEST(Keys, SdlKeyEventsArriveUnderTheEngineNames) {
    struct Row {
        SDL_Keycode code;
        Uint16 mod;
        Key key;
        unsigned want_mod;
    };
    // The modifier column covers the folding: right shift alone becomes SHIFT, left control with
    // right alt becomes CTRL and ALT, and num lock is dropped.
    const Row rows[] = {
        {SDLK_ESCAPE, KMOD_NONE, Key::Escape, key_mod::NONE},
        {SDLK_RETURN, KMOD_NONE, Key::Return, key_mod::NONE},
        {SDLK_KP_ENTER, KMOD_NUM, Key::KpEnter, key_mod::NONE},
        {SDLK_TAB, KMOD_RSHIFT, Key::Tab, key_mod::SHIFT},
        {SDLK_a, KMOD_LCTRL | KMOD_RALT, Key::A, key_mod::CTRL | key_mod::ALT},
        {SDLK_z, KMOD_NONE, Key::Z, key_mod::NONE},
        {SDLK_0, KMOD_NONE, Key::Num0, key_mod::NONE},
        {SDLK_9, KMOD_NONE, Key::Num9, key_mod::NONE},
        {SDLK_KP_3, KMOD_NONE, Key::Kp3, key_mod::NONE},
        {SDLK_F12, KMOD_NONE, Key::F12, key_mod::NONE},
        {SDLK_AC_BACK, KMOD_NONE, Key::AcBack, key_mod::NONE},
        {SDLK_CAPSLOCK, KMOD_NONE, Key::Unknown, key_mod::NONE},
    };
    SceneTree tree;
    struct Last final : Control {
        bool unhandled_key(const KeyEvent& ev) override {
            got = ev;
            return true;
        }
        KeyEvent got;
    };
    auto& last = tree.root().add_child<Last>();
    for (const Row& row : rows) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = row.code;
        e.key.keysym.mod = row.mod;
        // Filled with values that no row expects, so a key that never arrived fails the checks
        // instead of passing on what the row before left behind.
        last.got = {Key::F1, 99, true};
        tree.handle_event(e);
        EXPECT_EQ(last.got.key, row.key) << SDL_GetKeyName(row.code);
        EXPECT_EQ(last.got.mod, row.want_mod) << SDL_GetKeyName(row.code);
        EXPECT_FALSE(last.got.repeat);
    }
    // the synthetic helper builds the same SDL event, so every named key comes back as itself
    for (int k = static_cast<int>(Key::Escape); k <= static_cast<int>(Key::AcBack); ++k) {
        // The loop counts through the enum's numbers, so it covers the keys from Escape to AcBack
        // in declaration order; a key declared outside that range would not be tested here.
        tree.key(static_cast<Key>(k), true, key_mod::SHIFT);
        EXPECT_EQ(last.got.key, static_cast<Key>(k)) << k;
        EXPECT_TRUE(last.got.repeat && last.got.shift()) << k;
    }
}

// The last device used travels with each key and is announced once per change: keys
// and clicks are the keyboard's and the mouse's, a finger is touch, a controller's
// button or stick push the controller's. Motion, the wheel and a resting stick count
// for nothing.
TEST(Keys, TheDeviceUsedLastIsAnnouncedOncePerChange) {
    SceneTree tree;
    struct Last final : Control {
        bool unhandled_key(const KeyEvent& ev) override {
            devices.push_back(ev.device);
            return true;
        }
        std::vector<InputDevice> devices;
    };
    auto& last = tree.root().add_child<Last>();
    std::vector<InputDevice> told;
    tree.device_changed.connect([&](InputDevice d) { told.push_back(d); });
    struct Step {
        const char* what;
        std::function<void()> input;
        InputDevice now;
    };
    // The steps run in order on one tree, and each expected device depends on those before it:
    // motion and the wheel expect Controller only because the controller was used last.
    const Step steps[] = {
        {"a key at start changes nothing", [&] { tree.key(Key::Tab); }, InputDevice::Keyboard},
        {"controller button", [&] { tree.pad(PadButton::A); }, InputDevice::Controller},
        {"mouse motion", [&] { tree.move({10, 10}); }, InputDevice::Controller},
        {"wheel", [&] { tree.wheel({10, 10}, 1); }, InputDevice::Controller},
        {"key", [&] { tree.key(Key::Space); }, InputDevice::Keyboard},
        {"stick at rest", [&] { tree.pad_stick(0.2f, -0.1f); }, InputDevice::Keyboard},
        {"stick pushed", [&] { tree.pad_stick(0.9f, 0); }, InputDevice::Controller},
        {"finger", [&] { tree.touch_press({20, 20}); tree.touch_release({20, 20}); }, InputDevice::Touch},
        {"click", [&] { tree.click({20, 20}); }, InputDevice::Mouse},
        {"second click", [&] { tree.click({30, 20}); }, InputDevice::Mouse},
        {"controller again", [&] { tree.pad(PadButton::Back); }, InputDevice::Controller},
    };
    std::vector<InputDevice> want_told;
    // Matches the device the tree starts with, so the first key expects no announcement.
    InputDevice before = InputDevice::Keyboard;
    for (const Step& s : steps) {
        s.input();
        EXPECT_EQ(tree.last_device(), s.now) << s.what;
        // The expected announcements are derived from the table by keeping the changes alone. The
        // eleven steps give six: Controller, Keyboard, Controller, Touch, Mouse, Controller.
        if (s.now != before) want_told.push_back(s.now);
        before = s.now;
    }
    EXPECT_EQ(told, want_told) << "told only when the device changes";
    // The two controller buttons and the stick push reach the node as keys too, which with the two
    // real keys makes five entries. The resting stick, the finger and the clicks add none.
    EXPECT_EQ(last.devices, (std::vector<InputDevice>{InputDevice::Keyboard, InputDevice::Controller,
                                                      InputDevice::Keyboard, InputDevice::Controller,
                                                      InputDevice::Controller}))
        << "each key carries its device";
}

// The name a label gives a key on each device.
TEST(Keys, ALabelNamesTheKeyAsTheDeviceUsedLastPressesIt) {
    struct Row {
        InputDevice device;
        Key key;
        const char* keyboard;
        // A std::string, so that the comparison is between texts and not between pointers.
        std::string want;
    };
    // The keyboard's own wording is passed in and comes back unchanged for the keyboard and the
    // mouse. The controller puts its button's name in its place, as PageUp turns "Q" into "LB".
    const Row rows[] = {
        {InputDevice::Keyboard, Key::Return, "空格", "空格"},
        {InputDevice::Mouse, Key::Backspace, "退格", "退格"},
        {InputDevice::Controller, Key::Return, "空格", "A"},
        {InputDevice::Controller, Key::Backspace, "退格", "X"},
        {InputDevice::Controller, Key::PageUp, "Q", "LB"},
        {InputDevice::Controller, Key::PageDown, "E", "RB"},
        {InputDevice::Controller, Key::F1, "F1", "Back"},
        {InputDevice::Controller, Key::Pause, "Pause", "Start"},
        {InputDevice::Controller, Key::Num1, "1", ""},
        {InputDevice::Controller, Key::Up, "↑", ""},
        {InputDevice::Touch, Key::Return, "空格", ""},
        {InputDevice::Touch, Key::Num1, "1", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(key_label(r.device, r.key, r.keyboard), r.want)
            << static_cast<int>(r.device) << " " << r.keyboard;
}

TEST(Keys, ALaterSiblingHearsTheKeyFirst) {
    std::vector<std::string> log;
    SceneTree tree;
    tree.root().add_child<KeyTaker>(log, "first", Key::Space);
    // This node takes only Unknown, so it logs Space, declines it and lets it go on to its earlier
    // sibling.
    tree.root().add_child<KeyTaker>(log, "second", Key::Unknown);
    tree.key(Key::Space);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

TEST(Window, CloseRequestsGoToListenersOrEndTheProgram) {
    SceneTree tree;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The quit request is kept outside the tree, so one left by earlier code would make the first
    // check pass by itself. It is cleared again below for the same reason, before the check that
    // it stays unset.
    clear_quit_request();
    tree.handle_event(quit);
    EXPECT_TRUE(quit_requested()) << "nobody listening: the program ends";
    clear_quit_request();
    int asked = 0;
    tree.close_requested.connect([&] { ++asked; });
    tree.handle_event(quit);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(quit_requested()) << "a listener decides (saves first)";
}

// A basket: a scroll area holding a column of buttons taller than itself.
struct Basket {
    // The tree owns the scroll area and the buttons; the pointers below only refer to them. The
    // button handlers capture this, so a Basket must stay where it was built and not be copied or
    // moved.
    SceneTree tree;
    ScrollBox* sb;
    std::vector<Button*> buttons;
    int pressed = 0;
    Basket() {
        sb = &place(tree.root().add_child<ScrollBox>(), {10, 332, 492, 206});
        auto& col = sb->add_child<VBox>();
        // Ten buttons of at least 62 make 620 or more against a view 206 high, so there is always
        // a good way to scroll.
        for (int i = 0; i < 10; ++i) {
            auto& b = col.add_child<Button>("食材");
            b.set_custom_minimum_size({92, 62});
            b.pressed.connect([this] { ++pressed; });
            buttons.push_back(&b);
        }
        tree.advance(0);
    }
};

TEST(Scrolling, TheWheelScrollsClampedAndOverButtonsToo) {
    Basket k;
    float max = k.sb->max_scroll();
    ASSERT_GT(max, 0);
    // Negative wheel steps scroll towards the end of the content. A single step is well within the
    // range, so it shows the step size unclamped; the hundred steps each way run into the ends.
    k.tree.wheel({100, 400}, -1);
    EXPECT_EQ(k.sb->scroll(), ScrollBox::WHEEL_STEP);
    k.tree.wheel({100, 400}, -100);
    EXPECT_EQ(k.sb->scroll(), max);
    k.tree.wheel({100, 400}, 100);
    EXPECT_EQ(k.sb->scroll(), 0);
}

TEST(Scrolling, ADragScrollsAndCancelsThePressButATapStillPresses) {
    Basket k;
    k.tree.press({100, 500});
    // 4 sideways and 5 up is too little to start a drag, so the release still counts as a tap and
    // the scroll stays at 0.
    k.tree.move({104, 495});   // inside the dead zone
    k.tree.release({104, 495});
    EXPECT_EQ(k.pressed, 1);
    EXPECT_EQ(k.sb->scroll(), 0);

    k.tree.touch_press({100, 500});
    k.tree.touch_move({130, 440});   // 60 up, 30 sideways
    // The whole 60 from the press point is scrolled; the dead zone is not taken off once the drag
    // has started.
    EXPECT_NEAR(k.sb->scroll(), 60, 1e-3);
    EXPECT_EQ(k.buttons[0]->look(), ButtonLook::Normal) << "the press was taken over";
    k.tree.touch_release({130, 440});
    // Still the 1 from the tap: the release at the end of a drag presses nothing.
    EXPECT_EQ(k.pressed, 1);
    k.tree.advance(0);
    EXPECT_EQ(k.sb->children()[0]->children().size(), 10u);
    // The scroll area's first child is the column holding the ten buttons. Scrolling moves that
    // column, so its y is the scroll offset negated.
    auto* content = static_cast<Control*>(k.sb->children()[0].get());
    EXPECT_EQ(content->position().x, 0) << "never horizontal";
    EXPECT_NEAR(content->position().y, -60, 1e-3);
}

TEST(Scrolling, DraggingPastTheEndsIsClamped) {
    Basket k;
    k.tree.press({100, 340});
    // Pulling 360 down from the top would give an offset of -360, which is clamped to 0.
    k.tree.move({100, 700});
    EXPECT_EQ(k.sb->scroll(), 0);
    // The pointer is now far outside the area, yet the drag goes on until the release. 1240 above
    // the press point is more than the content can scroll, so the offset stops at the maximum.
    k.tree.move({100, -900});
    EXPECT_EQ(k.sb->scroll(), k.sb->max_scroll());
    k.tree.release({100, -900});
}

}  // namespace
