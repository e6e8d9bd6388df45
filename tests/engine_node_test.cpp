// Ownership, deferred frees and signals: the things a handler relies on when it
// removes its own widget.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/control.h"
#include "engine/draw_order.h"
#include "engine/scene_tree.h"
#include "engine/signal.h"

namespace {

// Writes each step of its life into a log shared with the test, so order can be checked even after
// the node is gone. It holds the log by reference and writes to it from its destructor, so the log
// must outlive it: the tests declare the log before the tree, which is then destroyed first.
struct Probe final : Control {
    explicit Probe(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    ~Probe() override { log_.push_back("free " + tag_); }
    void enter_tree() override { log_.push_back("enter " + tag_); }
    void exit_tree() override { log_.push_back("exit " + tag_); }
    void process(double) override { ++frames; }
    int frames = 0;

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

TEST(NodeTree, ChildrenEnterTheTreeWithTheirParentAndLeaveOnRemoval) {
    std::vector<std::string> log;
    SceneTree tree;
    auto holder = std::make_unique<Probe>(log, "a");
    holder->add_child<Probe>(log, "b");
    EXPECT_TRUE(log.empty()) << "nothing enters before the holder is attached";

    Probe& a = tree.root().add_child(std::move(holder));
    // A parent enters before its children, so a node can count on its ancestors being in the tree
    // when its own turn comes.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
    EXPECT_EQ(a.tree(), &tree);

    auto taken = tree.root().remove_child(a);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->tree(), nullptr);
    EXPECT_EQ(log.back(), "exit b");
    // The reference is still valid here because the returned pointer owns the node. Removing
    // something that is not a child gives null and changes nothing.
    EXPECT_EQ(tree.root().remove_child(a), nullptr) << "no longer a child";
}

TEST(NodeTree, QueueFreeWaitsForTheEndOfTheFrameAndHidesAtOnce) {
    std::vector<std::string> log;
    SceneTree tree;
    auto& a = tree.root().add_child<Probe>(log, "a");
    a.set_size({100, 100});
    tree.advance(0.016);
    ASSERT_EQ(tree.hit({10, 10}), &a);

    a.queue_free();
    EXPECT_EQ(log.back(), "enter a") << "still alive until the frame ends";
    // The node is still alive at this point, yet hit testing already passes over it, so a click
    // between the request and the end of the frame can't reach it.
    EXPECT_EQ(tree.hit({10, 10}), nullptr) << "a queued widget takes no more input";
    tree.advance(0.016);
    EXPECT_EQ(log.back(), "free a");
    EXPECT_EQ(tree.root().child_count(), 0u);
}

TEST(NodeTree, AButtonMayFreeItselfInItsOwnHandler) {
    SceneTree tree;
    auto& b = tree.root().add_child<Button>("x");
    b.set_size({80, 40});
    // The button can't be touched once it is freed, so its life token is what tells the test that
    // it is gone.
    std::weak_ptr<void> life = b.life();
    int pressed = 0;
    b.pressed.connect([&] {
        ++pressed;
        // Queuing only marks the button, so it and the signal now calling this handler both
        // outlast the call.
        b.queue_free();
    });
    tree.advance(0.016);
    tree.click({20, 20});
    EXPECT_EQ(pressed, 1);
    tree.advance(0.016);
    EXPECT_TRUE(life.expired());
    tree.click({20, 20});   // nothing there any more
    EXPECT_EQ(pressed, 1);
}

TEST(NodeTree, AHandlerMayDestroyItsWidgetOutright) {
    SceneTree tree;
    auto& holder = tree.root().add_child<Control>();
    auto& b = holder.add_child<Button>("x");
    b.set_size({80, 40});
    tree.advance(0.016);
    bool after = false;
    // The returned owner is dropped at once, so the button, its signal and this very listener are
    // destroyed while the emit is still running. The emit has to notice this and leave the
    // remaining listeners alone.
    b.pressed.connect([&] { holder.remove_child(b); });   // destroyed inside its own emit
    b.pressed.connect([&] { after = true; });
    tree.click({20, 20});
    EXPECT_EQ(holder.child_count(), 0u);
    EXPECT_FALSE(after) << "a destroyed signal stops emitting";
    tree.advance(0.016);
}

TEST(NodeTree, FreeChildrenHidesThemBeforeTheyGo) {
    std::vector<std::string> log;
    SceneTree tree;
    auto& layer = tree.root().add_child<Control>();
    layer.add_child<Probe>(log, "old");
    layer.free_children();
    // The new child joins while the old one still waits to be freed, which is why "enter new"
    // comes before "exit old" in the log. After the frame the new one is at index 0.
    layer.add_child<Probe>(log, "new");
    tree.advance(0.016);
    ASSERT_EQ(layer.child_count(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"enter old", "enter new", "exit old", "free old"}));
    EXPECT_EQ(static_cast<Probe&>(*layer.children()[0]).frames, 1) << "the freed one is not processed";
}

TEST(NodeTree, AFrameIsAnnouncedOnceItIsDrawn) {
    SceneTree tree;
    std::vector<std::string> order;
    auto& c = tree.root().add_child<Control>();
    // The 0.01 second timer comes due within the first step of 0.016, before that frame is
    // announced. It fires once, so the second step adds only its drawn entry.
    c.after(0.01, [&] { order.push_back("timer"); });
    tree.frame_drawn.connect([&] { order.push_back("drawn " + std::to_string(tree.frame())); });
    tree.advance(0.016);
    tree.advance(0.016);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "drawn 1", "drawn 2"}));
}

TEST(NodeTree, FindsChildrenByNameAndTheNearestAncestorOfAType) {
    SceneTree tree;
    auto& outer = tree.root().add_child<Button>();
    auto& mid = outer.add_child<Control>();
    auto& leaf = mid.add_child<Control>();
    leaf.set_name("leaf");
    EXPECT_EQ(tree.root().find_child("leaf"), &leaf);
    // Passing false limits the search to direct children, and the leaf lies two levels further
    // down.
    EXPECT_EQ(tree.root().find_child("leaf", false), nullptr);
    EXPECT_EQ(leaf.find_ancestor<Button>(), &outer);
    // The search starts at the parent, so a button doesn't find itself.
    EXPECT_EQ(outer.find_ancestor<Button>(), nullptr);
}

// The walks keep their snapshots between calls, one per depth: a walk inside a walk
// (drawing a child's children) and one that goes deeper than any before must leave the
// outer walk's order as it was, and a child freed by the callback is still skipped.
TEST(DrawOrder, NestedWalksKeepTheirOwnOrder) {
    Control root;
    std::vector<Control*> top;
    for (int i = 0; i < 4; ++i) {
        auto& c = root.add_child<Control>();
        c.set_name("c" + std::to_string(i));
        top.push_back(&c);
    }
    // Lower z is walked first and equal z keeps the order of adding: c1 at -1, then c2 and c3 at
    // 0, then c0 at 2. The reverse walk is an exact mirror, so the equal pair swaps too.
    top[1]->set_z_index(-1);
    top[0]->set_z_index(2);
    // a chain deeper than the pool has levels yet, under the first child walked
    Control* at = top[1];
    for (int d = 0; d < 12; ++d) {
        auto& k = at->add_child<Control>();
        k.set_name("d" + std::to_string(d));
        // Every level gets a second child beside the chain, so each walk still has something to
        // visit when it returns from the deeper one.
        k.add_child<Control>().set_name("leaf");
        at = &k;
    }
    struct Case {
        bool reverse;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{false, {"c1", "c2", "c3", "c0"}}, {true, {"c0", "c3", "c2", "c1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reverse);
        std::vector<std::string> seen;
        int deepest = 0;
        std::function<void(Node&, int)> walk = [&](Node& n, int depth) {
            deepest = std::max(deepest, depth);
            for_each_in_draw_order(n, c.reverse, [&](Node& k) {
                walk(k, depth + 1);
                // Returning false lets the walk go on to the next child.
                return false;
            });
        };
        for_each_in_draw_order(root, c.reverse, [&](Node& k) {
            seen.push_back(k.name());
            walk(k, 1);
            return false;
        });
        EXPECT_EQ(seen, c.expected);
        // c1 is at depth 1, so d0 is at 2, d11 at 13 and the leaf under it at 14.
        EXPECT_EQ(deepest, 14);
    }
    // freed by the callback while the walk is on: not visited, and the walk goes on
    std::vector<std::string> seen;
    for_each_in_draw_order(root, false, [&](Node& k) {
        seen.push_back(k.name());
        // The removed child is destroyed here, while the walk's snapshot still lists it. It must
        // be skipped without being touched, and c0 after it must still be reached.
        if (&k == top[2]) root.remove_child(*top[3]);
        return false;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"c1", "c2", "c0"}));
}

TEST(Signals, EveryListenerRunsInOrderAndDisconnectedOnesStop) {
    Signal<int> s;
    std::vector<int> got;
    Connection second;
    s.connect([&](int v) { got.push_back(v); });
    second = s.connect([&](int v) { got.push_back(10 * v); });
    s.emit(1);
    second.disconnect();
    s.emit(2);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 2}));
    EXPECT_FALSE(second.connected());
    second.disconnect();   // twice is harmless
}

TEST(Signals, AListenerDisconnectingALaterOneDuringEmitSkipsIt) {
    Signal<> s;
    Connection later;
    int ran = 0;
    s.connect([&] { later.disconnect(); });
    // The handle is assigned after the first listener was connected, but that listener captured it
    // by reference and so sees the real connection when it runs. Being connected first, it also
    // runs first.
    later = s.connect([&] { ++ran; });
    s.emit();
    EXPECT_EQ(ran, 0);
}

TEST(Signals, AListenerConnectedDuringEmitWaitsForTheNextOne) {
    Signal<> s;
    int ran = 0;
    // Each emit adds one more inner listener. The second emit runs the one added by the first,
    // while the one it adds itself waits, so the count is 1 and not 2.
    s.connect([&] { s.connect([&] { ++ran; }); });
    s.emit();
    EXPECT_EQ(ran, 0);
    s.emit();
    EXPECT_EQ(ran, 1);
}

TEST(Signals, AGuardedListenerIsSkippedOnceItsNodeIsGone) {
    Signal<> s;
    int ran = 0;
    {
        Control owner;
        // The listener is tied to the node's life token and not to a handle. The node dies at the
        // end of this block without disconnecting anything, and the second emit skips the
        // listener.
        s.connect(owner.life(), [&] { ++ran; });
        s.emit();
    }
    s.emit();
    EXPECT_EQ(ran, 1);
}

}  // namespace
