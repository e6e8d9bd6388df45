// The focus ring through the same input path as real events: keys, controller buttons
// and the stick, and clicks. It visits the enabled buttons the pointer could reach.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/scene_tree.h"
#include "support/headless.h"

namespace {

// Buttons placed by hand, each counting its presses by name.
struct Board {
    SceneTree tree;
    // Reading a count with [] adds an entry of 0 for a name not yet pressed. A check that the map
    // is empty therefore has to come before such reads.
    std::map<std::string, int> presses;

    // The name serves as the button's text, its node name and its key in the map. The handler
    // copies the name, as the parameter is gone by the time of a press, but it keeps a pointer to
    // the Board, which must therefore stay where it is.
    Button& add(Control& parent, const std::string& name, Vec2 pos, Vec2 size = {100, 40}) {
        auto& b = parent.add_child<Button>(name);
        b.set_name(name);
        b.set_position(pos);
        b.set_size(size);
        b.pressed.connect([this, name] { ++presses[name]; });
        return b;
    }
    // An empty string stands for no focus, so the tests can compare names without handling a null
    // pointer.
    std::string focused() const {
        Button* b = tree.focus.focused();
        return b ? b->name() : "";
    }
    // Sends a fresh press; the false says that it is not a repeat of a held key.
    void key(Key k, unsigned mod = key_mod::NONE) { tree.key(k, false, mod); }
};

}  // namespace

TEST(Focus, TabWalksTheEnabledVisibleButtonsInDrawOrderBothWays) {
    Board b;
    b.add(b.tree.root(), "one", {0, 0});
    b.add(b.tree.root(), "off", {0, 50}).set_disabled(true);
    b.add(b.tree.root(), "hidden", {0, 100}).hide();
    b.add(b.tree.root(), "two", {0, 150});
    auto& ignored = b.add(b.tree.root(), "ignored", {0, 200});
    ignored.set_mouse_filter(MouseFilter::Ignore);
    b.add(b.tree.root(), "three", {0, 250});

    EXPECT_FALSE(b.tree.focus.shown());
    // The fourth Tab wraps from the last button to the first, and the first Shift+Tab wraps the
    // other way. The three buttons that are off, hidden or ignored by the pointer must not appear
    // in either direction.
    const std::vector<std::pair<unsigned, std::string>> steps = {
        {key_mod::NONE, "one"},  {key_mod::NONE, "two"},   {key_mod::NONE, "three"},
        {key_mod::NONE, "one"},  {key_mod::SHIFT, "three"}, {key_mod::SHIFT, "two"},
    };
    for (const auto& [mod, want] : steps) {
        b.key(Key::Tab, mod);
        EXPECT_EQ(b.focused(), want);
        EXPECT_TRUE(b.tree.focus.shown());
    }
    EXPECT_TRUE(b.presses.empty()) << "moving presses nothing";
}

TEST(Focus, EnterSpaceAndControllerAPressTheButtonWithTheRingOnce) {
    Board b;
    b.add(b.tree.root(), "one", {0, 0});
    b.add(b.tree.root(), "two", {200, 0});
    b.key(Key::Return);
    EXPECT_EQ(b.focused(), "one");
    EXPECT_TRUE(b.presses.empty()) << "the first Enter only shows where the focus is";
    b.key(Key::Return);
    b.key(Key::KpEnter);
    b.key(Key::Space);
    b.tree.key(Key::Return, true);   // a held key's repeats press nothing more
    // Return, keypad Enter and Space give one press each. The first Return and the repeat add
    // none.
    EXPECT_EQ(b.presses["one"], 3);
    b.tree.pad(PadButton::Right);
    b.tree.pad(PadButton::A);
    EXPECT_EQ(b.presses["two"], 1);
    // The ring stays on the button while it is being disabled. The next Return then presses
    // nothing and moves on to "one", the only button still enabled.
    b.tree.focus.focused()->set_disabled(true);
    b.key(Key::Return);
    EXPECT_EQ(b.presses["two"], 1) << "a button disabled under the ring is not pressed";
    EXPECT_EQ(b.focused(), "one");
}

// Where there is nothing to choose (one button) or the screen names its default, the
// first press acts at once and the ring starts there; a button that only catches
// clicks is never a stop.
TEST(Focus, TheFirstPressActsOnTheOnlyButtonOrTheDefault) {
    {
        Board b;
        b.add(b.tree.root(), "only", {0, 0});
        b.key(Key::Return);
        EXPECT_EQ(b.presses["only"], 1);
        // The ring is already shown by now, so this is an ordinary press; together with the first
        // one it makes two.
        b.tree.pad(PadButton::A);
        EXPECT_EQ(b.presses["only"], 2);
    }
    {
        Board b;
        b.add(b.tree.root(), "risky", {0, 0});
        b.add(b.tree.root(), "safe", {200, 0}).set_default_choice(true);
        b.key(Key::Tab);
        // The default was added second, so the order of adding alone would have started the ring
        // on "risky".
        EXPECT_EQ(b.focused(), "safe") << "the ring starts on the default";
        b.key(Key::Tab);
        EXPECT_EQ(b.focused(), "risky");
        EXPECT_TRUE(b.presses.empty());
    }
    // Each key gets a new board, because only the very first press on an untouched screen is being
    // tested.
    for (Key first : {Key::Return, Key::Space}) {
        Board b;
        b.add(b.tree.root(), "risky", {0, 0});
        b.add(b.tree.root(), "safe", {200, 0}).set_default_choice(true);
        b.key(first);
        EXPECT_EQ(b.presses["safe"], 1);
        EXPECT_EQ(b.presses["risky"], 0);
    }
    {
        // a click elsewhere, then Enter: still shown first where the ring is not the default
        Board b;
        b.add(b.tree.root(), "risky", {0, 0});
        b.add(b.tree.root(), "safe", {200, 0}).set_default_choice(true);
        // The point lies in "risky", which covers 0 to 100 across and 0 to 40 down, so the focus
        // goes there. Were Return to press at once, the count for "risky" would be 2, not 1.
        b.tree.click({50, 20});
        b.key(Key::Return);
        EXPECT_EQ(b.presses["risky"], 1) << "the click";
        EXPECT_TRUE(b.tree.focus.shown());
    }
    {
        Board b;
        auto& area = b.add(b.tree.root(), "area", {0, 0}, {1280, 720});
        // Takes the area out of the ring but not away from the pointer. It fills the screen
        // beneath the two buttons added after it.
        area.set_focusable(false);
        b.add(b.tree.root(), "skip", {1100, 20});
        b.add(b.tree.root(), "other", {1100, 120});
        std::vector<std::string> stops;
        for (int i = 0; i < 4; ++i) {
            b.key(Key::Tab);
            stops.push_back(b.focused());
        }
        EXPECT_EQ(stops, (std::vector<std::string>{"skip", "other", "skip", "other"}));
        // This point is outside both small buttons, so the click falls through to the area.
        b.tree.click({500, 500});
        EXPECT_EQ(b.presses["area"], 1) << "it still takes clicks";
    }
}

TEST(Focus, ArrowsAndTheStickGoToTheNearestButtonThatWay) {
    //   a   b
    //   c   d        e (a little lower, far right)
    Board b;
    b.add(b.tree.root(), "a", {0, 0});
    b.add(b.tree.root(), "b", {200, 0});
    b.add(b.tree.root(), "c", {0, 100});
    b.add(b.tree.root(), "d", {200, 100});
    b.add(b.tree.root(), "e", {600, 130});
    struct Step {
        Key key;
        const char* want;
    };
    // Tab puts the ring on "a", from where the steps begin.
    b.key(Key::Tab);
    // From "e" to the left, "d" wins over "b": both are in the same column, but "d" is 30 px
    // higher than "e" and "b" 130 px. At "a" there is nothing above or to the left, so the ring
    // stays instead of wrapping.
    const Step steps[] = {{Key::Right, "b"}, {Key::Down, "d"}, {Key::Right, "e"}, {Key::Left, "d"},
                          {Key::Left, "c"},  {Key::Up, "a"},   {Key::Up, "a"},    {Key::Left, "a"}};
    for (const Step& s : steps) {
        b.key(s.key);
        EXPECT_EQ(b.focused(), s.want);
    }
    // the stick steps once past half way, and again only after coming back to the middle
    b.tree.pad_stick(0.9f, 0);
    EXPECT_EQ(b.focused(), "b");
    b.tree.pad_stick(1.0f, 0);
    // 0.4 is below half but not below a quarter, so the stick is not ready for another step and
    // the following 0.8 does nothing.
    b.tree.pad_stick(0.4f, 0);
    b.tree.pad_stick(0.8f, 0);
    EXPECT_EQ(b.focused(), "b") << "held, or not back under a quarter";
    b.tree.pad_stick(0.1f, 0);
    // The 0.1 before this made the stick ready again. Here only the vertical axis is past half
    // way, and a positive value means down, from "b" to "d".
    b.tree.pad_stick(-0.1f, 0.7f);
    EXPECT_EQ(b.focused(), "d");
}

TEST(Focus, AnOverlayTakesTheRingAndGivesItBack) {
    Board b;
    b.add(b.tree.root(), "below", {0, 0});
    b.key(Key::Tab);
    ASSERT_EQ(b.focused(), "below");
    auto& overlay = b.tree.root().add_child<ColorRect>(Color{0, 0, 0, 0.5f});
    overlay.set_full();
    b.add(overlay, "ok", {500, 300});
    b.add(overlay, "cancel", {650, 300});
    b.key(Key::Tab);
    EXPECT_EQ(b.focused(), "ok") << "the buttons under a full-screen blocker are out of reach";
    // Two more Tabs go to "cancel" and back to "ok", which shows that the ring turns within the
    // overlay alone.
    b.key(Key::Tab);
    b.key(Key::Tab);
    EXPECT_EQ(b.focused(), "ok");
    b.key(Key::Return);
    EXPECT_EQ(b.presses["below"], 0);
    EXPECT_EQ(b.presses["ok"], 1);

    // a full-screen control that lets the pointer through blocks nothing
    overlay.set_mouse_filter(MouseFilter::Ignore);
    // The order is now "below", "ok", "cancel". From "ok" the first Tab reaches "cancel" and the
    // second wraps to "below".
    b.key(Key::Tab);
    b.key(Key::Tab);
    EXPECT_EQ(b.focused(), "below");
    overlay.set_mouse_filter(MouseFilter::Stop);
    overlay.queue_free();
    // Queued nodes are not deleted at once. This step lets the tree remove the overlay, which
    // blocks again since the filter was set back, before the next Tab looks for buttons.
    b.tree.advance(0.016);
    b.key(Key::Tab);
    EXPECT_EQ(b.focused(), "below");
}

TEST(Focus, AClickMovesTheFocusAndTheNextKeyShowsItThere) {
    Board b;
    b.add(b.tree.root(), "one", {0, 0});
    b.add(b.tree.root(), "two", {0, 100});
    b.add(b.tree.root(), "three", {0, 200});
    b.key(Key::Tab);
    // The point is inside "two", which covers rows 100 to 140.
    b.tree.click({50, 120});
    EXPECT_EQ(b.presses["two"], 1);
    EXPECT_EQ(b.focused(), "two");
    EXPECT_FALSE(b.tree.focus.shown()) << "the mouse hides the ring";
    b.key(Key::Tab);
    EXPECT_EQ(b.focused(), "two") << "the first key after a click shows the ring where it is";
    EXPECT_TRUE(b.tree.focus.shown());
    b.key(Key::Tab);
    EXPECT_EQ(b.focused(), "three");
    // The click hides the ring, and the next Return only brings it back, so "three" is not
    // pressed.
    b.tree.click({900, 600});   // on nothing
    EXPECT_FALSE(b.tree.focus.shown());
    b.key(Key::Return);
    EXPECT_EQ(b.presses["three"], 0) << "Enter after a click elsewhere shows the ring first";
}

// A screen that answers a key itself keeps it from the ring; keys it lets go still move it.
TEST(Focus, NodesHearKeysBeforeTheRing) {
    // Returning true keeps the key from the ring, returning false lets it pass. Space would
    // otherwise press "one"; Tab and Return are let go and still work on it.
    struct Taker final : Control {
        bool unhandled_key(const KeyEvent& ev) override {
            if (ev.key != Key::Space && ev.key != Key::Escape) return false;
            ++taken;
            return true;
        }
        int taken = 0;
    };
    Board b;
    auto& taker = b.tree.root().add_child<Taker>();
    taker.set_mouse_filter(MouseFilter::Ignore);
    b.add(b.tree.root(), "one", {0, 0});
    b.key(Key::Tab);
    b.key(Key::Space);
    // The controller's button reaches the node as an ordinary key event, so a screen needs no
    // separate handling for it.
    b.tree.pad(PadButton::B);
    EXPECT_EQ(taker.taken, 2) << "Space, and the controller's B as Escape";
    EXPECT_EQ(b.presses["one"], 0);
    b.key(Key::Return);
    EXPECT_EQ(b.presses["one"], 1);
}

TEST(Focus, TheRingIsDrawnAroundTheFocusedButtonOnly) {
    test_support::Headless h;
    h.tree.clear_color = {0, 0, 0, 1};
    // Transparent fill with a 3 px red border, so only the outline itself can turn a pixel red.
    h.tree.focus.style = StyleBox::flat({0, 0, 0, 0}, 0, 3, {1, 0, 0, 1});
    auto& one = h.tree.root().add_child<Button>("");
    one.set_position({100, 100});
    one.set_size({100, 40});
    // A flat button without text draws nothing here, which leaves the black background to be seen
    // inside the ring.
    one.set_flat(true);
    h.frame();
    EXPECT_TRUE(test_support::near(h.pixel(97, 120), {0, 0, 0, 1})) << "no ring before a key";
    h.tree.key(Key::Tab);
    h.frame();
    // The button starts at column 100 and the ring 4 px further out, so its border takes columns
    // 96 to 98 and 97 is the middle one.
    EXPECT_TRUE(test_support::near(h.pixel(97, 120), {1, 0, 0, 1})) << "left edge, 4 px out";
    // The button ends at row 140 and the ring at 144, putting the lower border in rows 141 to 143.
    EXPECT_TRUE(test_support::near(h.pixel(150, 142), {1, 0, 0, 1})) << "bottom edge";
    EXPECT_TRUE(test_support::near(h.pixel(150, 120), {0, 0, 0, 1})) << "the inside stays the button's";

    // an overlay over the focused button: no ring left hanging above the dim
    auto& overlay = h.tree.root().add_child<ColorRect>(Color{0, 0, 0, 1});
    overlay.set_full();
    h.frame();
    EXPECT_TRUE(test_support::near(h.pixel(97, 120), {0, 0, 0, 1})) << "the ring under an overlay";
}

TEST(WindowFocus, LosingItMinimisingOrHidingIsAnnounced) {
    SceneTree tree;
    int lost = 0;
    tree.focus_lost.connect([&] { ++lost; });
    tree.lose_focus();
    EXPECT_EQ(lost, 1);
    // These go through handle_event like real window events. The first two add one loss each to
    // the one above, making 3; regaining focus and being restored add none.
    for (Uint8 ev : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_GAINED,
                     SDL_WINDOWEVENT_RESTORED}) {
        // Zeroed first, so the fields not set below hold no leftover values.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        tree.handle_event(e);
    }
    EXPECT_EQ(lost, 3) << "coming back is not a loss";
}
