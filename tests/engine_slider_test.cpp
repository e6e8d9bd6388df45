// The slider through the same input path as real events: mouse and touch presses and
// drags, the focus ring's Left and Right (and a controller's D-pad), row by row of its
// interaction table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/scene_tree.h"
#include "engine/slider.h"
#include "support/nodes.h"

namespace {

using test_support::track_point;

// A 0..100 slider stepping by 10 at (100, 100), 400 x 40, counting what it raised.
struct Rig {
    SceneTree tree;
    // Initialised from tree, so it must stay declared after it.
    Slider& s = tree.root().add_child<Slider>("音量", 100, 10);
    std::vector<int> changed, settled;
    Rig() {
        s.set_position({100, 100});
        s.set_size({400, 40});
        // Set before the signals are connected, so the starting value cannot appear in the
        // recorded lists.
        s.set_value(40);
        // Both handlers capture this, so a Rig has to stay where it was built; the tests hold it
        // as a local and pass it by reference.
        s.value_changed.connect([this](int v) { changed.push_back(v); });
        s.value_settled.connect([this](int v) { settled.push_back(v); });
        tree.layout();
    }
    Vec2 at(int v) const { return track_point(s, v); }
};

}  // namespace

TEST(Slider, PointerRowsOfTheInteractionTable) {
    using Ints = std::vector<int>;
    // One interaction and its outcome: act runs on a fresh Rig standing at 40, then the final
    // value and the full, ordered lists of both signals are compared.
    struct Row {
        const char* what;
        std::function<void(Rig&)> act;
        int value;
        Ints changed, settled;
    };
    const Row rows[] = {
        {"press on the track, release there", [](Rig& r) { r.tree.click(r.at(70)); }, 70, {70}, {70}},
        {"press on the knob's own value", [](Rig& r) { r.tree.click(r.at(40)); }, 40, {}, {}},
        {"drag along and out past the right end",
         [](Rig& r) {
             // The press alone moves the value from 40 to 20. The move to 55 is kept as 55: a
             // pointer is not rounded to the step of 10.
             r.tree.press(r.at(20));
             r.tree.move(r.at(55));
             // This point is beyond the right end and below the 40-high control, yet the drag goes
             // on and the value is held at 100. Release then settles once, with 100.
             r.tree.move(r.at(100) + Vec2{300, 200});
             r.tree.release(r.at(100) + Vec2{300, 200});
         },
         100, {20, 55, 100}, {100}},
        {"drag away and back to where it began settles nothing",
         [](Rig& r) {
             // Pressing at the current value raises nothing. The moves raise 90 and 40, but the
             // release finds the value the press began with, so nothing settles.
             r.tree.press(r.at(40));
             r.tree.move(r.at(90));
             r.tree.move(r.at(40));
             r.tree.release(r.at(40));
         },
         40, {90, 40}, {}},
        {"drag out past the left end", [](Rig& r) {
             r.tree.press(r.at(60));
             // Left of the track the value is held at 0.
             r.tree.move(r.at(0) - Vec2{50, 0});
             r.tree.release(r.at(0) - Vec2{50, 0});
         },
         0, {60, 0}, {0}},
        {"touch drag", [](Rig& r) {
             // Touch gives the same results as the mouse: the press jumps to 30, the move raises
             // 80, and the release settles 80.
             r.tree.touch_press(r.at(30));
             r.tree.touch_move(r.at(80));
             r.tree.touch_release(r.at(80));
         },
         80, {30, 80}, {80}},
        {"press on the text part", [](Rig& r) { r.tree.click(r.s.to_global({20, 20})); }, 40, {}, {}},
        {"disabled", [](Rig& r) {
             r.s.set_disabled(true);
             r.tree.press(r.at(90));
             r.tree.move(r.at(10));
             r.tree.release(r.at(10));
         },
         40, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rig r;
        row.act(r);
        EXPECT_EQ(r.s.value(), row.value);
        EXPECT_EQ(r.changed, row.changed);
        EXPECT_EQ(r.settled, row.settled);
    }
}

TEST(Slider, TheFocusRingStepsItWithLeftAndRightAndMovesOnWithUpAndDown) {
    Rig r;
    // Gives the ring somewhere to go on Down.
    auto& below = r.tree.root().add_child<Button>("下一个");
    below.set_position({100, 200});
    below.set_size({400, 40});
    r.tree.layout();

    r.tree.key(Key::Tab);
    ASSERT_EQ(r.tree.focus.focused(), &r.s);
    // From 40 the three inputs give 50, 60 and 50, so changed must list each step and not just the
    // last value.
    r.tree.key(Key::Right);
    r.tree.key(Key::Right, true);   // a held key steps on
    r.tree.pad(PadButton::Left);
    EXPECT_EQ(r.s.value(), 50);
    EXPECT_EQ(r.changed, (std::vector<int>{50, 60, 50}));
    EXPECT_EQ(r.settled, r.changed) << "a step is a value let go";

    // A full step would reach 105, so the first Right stops at 100 and the second has nothing left
    // to change.
    r.s.set_value(95);
    r.tree.key(Key::Right);
    r.tree.key(Key::Right);   // at the end: nothing moves, nothing is raised
    EXPECT_EQ(r.s.value(), 100);
    EXPECT_EQ(r.settled.back(), 100);
    // Three steps from before plus the one to 100. Neither set_value(95) nor the Right at the end
    // may add an entry.
    EXPECT_EQ(r.settled.size(), 4u);

    r.tree.key(Key::Down);
    EXPECT_EQ(r.tree.focus.focused(), &below) << "up and down still move the ring";
    r.tree.key(Key::Right);
    EXPECT_EQ(r.s.value(), 100) << "only the slider with the ring takes the arrows";
}
