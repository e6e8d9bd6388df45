// Tweens and one-shot timers on the scene tree's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/control.h"
#include "engine/ease.h"
#include "engine/scene_tree.h"

namespace {

TEST(Easing, CurvesAtTheirCharacteristicPoints) {
    struct Case {
        Ease e;
        double t, want;
    };
    // QuadInOut is taken on both halves: 2 * 0.25² = 0.125 on the way in, and 1 - 2 * 0.25² =
    // 0.875 on the way out.
    const Case cases[] = {
        {Ease::Linear, 0.25, 0.25},   {Ease::QuadIn, 0.5, 0.25},    {Ease::QuadOut, 0.5, 0.75},
        {Ease::QuadInOut, 0.25, 0.125}, {Ease::QuadInOut, 0.75, 0.875}, {Ease::BackOut, 0.0, 0.0},
        {Ease::BackOut, 1.0, 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-9) << static_cast<int>(c.e) << " at " << c.t;
    // back-out overshoots and settles
    double peak = 0;
    // Samples the curve in steps of 0.01 and keeps the highest value; the bounds below demand a
    // visible overshoot that stays under 15 percent.
    for (double t = 0; t <= 1; t += 0.01) peak = std::max(peak, ease(Ease::BackOut, t));
    EXPECT_GT(peak, 1.05);
    EXPECT_LT(peak, 1.15);
}

// A value tweened from 0 to 100 over 1 s, sampled along the way.
TEST(Tweens, ValuesAlongTheWayFollowTheEase) {
    struct Case {
        Ease e;
        double at, want;
    };
    // The wanted value is the eased fraction times 100, for example QuadOut at 0.5 is 0.75, hence
    // 75.
    const Case cases[] = {{Ease::Linear, 0.3, 30}, {Ease::QuadOut, 0.5, 75}, {Ease::QuadIn, 0.5, 25},
                          {Ease::QuadInOut, 0.5, 50}, {Ease::BackOut, 1.0, 100}};
    for (const Case& c : cases) {
        SceneTree tree;
        auto& n = tree.root().add_child<Control>();
        // Starts outside the tweened range, so a setter that is not called cannot pass for a value
        // of 0.
        float v = -1;
        n.create_tween().prop<float>([&](float x) { v = x; }, 0.0f, 100.0f, 1.0).ease(c.e);
        tree.advance(c.at);
        EXPECT_NEAR(v, c.want, 1e-3) << static_cast<int>(c.e);
        // Runs well past the 1 s duration; the setter must have been left at the target itself,
        // not at a value beyond it.
        tree.advance(2.0);
        EXPECT_FLOAT_EQ(v, 100.0f) << "ends exactly on the target";
    }
}

TEST(Tweens, ParallelStepsWithADelayRunTogether) {
    SceneTree tree;
    auto& label = tree.root().add_child<Control>();
    Tween& tw = label.create_tween();
    // Set before the steps are added, so both count their time from the start of the tween.
    tw.set_parallel(true);
    tw.prop<float>([&](float y) { label.set_position({0, y}); }, 100.0f, 48.0f, 1.3);
    // The fade runs from 0.55 to 0.55 + 0.9 = 1.45 s, so it outlasts the 1.3 s move and decides
    // when the tween finishes.
    tw.prop<float>([&](float a) { label.set_opacity(a); }, 1.0f, 0.0f, 0.9).delay(0.55);
    bool finished = false;
    tw.on_finished([&] { finished = true; });

    tree.advance(0.5);
    // 0.5 of 1.3 s over a distance of 52 is 20, so y is 100 - 20 = 80.
    EXPECT_NEAR(label.position().y, 80, 1e-3);
    EXPECT_FLOAT_EQ(label.opacity(), 1.0f) << "the delayed fade has not begun";
    tree.advance(0.5);   // t = 1.0: fade 0.45 of 0.9 in
    EXPECT_NEAR(label.opacity(), 0.5, 1e-3);
    // At t = 1.44 the move is complete but the fade is not, so the tween must not report its end
    // yet.
    tree.advance(0.44);
    EXPECT_FALSE(finished);
    tree.advance(0.01);  // t = 1.45
    EXPECT_TRUE(finished);
    EXPECT_FLOAT_EQ(label.opacity(), 0.0f);
    EXPECT_FLOAT_EQ(label.position().y, 48.0f);
}

TEST(Tweens, SequentialStepsCarryTheLeftoverTimeIntoTheNext) {
    SceneTree tree;
    auto& n = tree.root().add_child<Control>();
    // The first step has no explicit start value, so the scale it grows from is set here.
    n.set_scale({1, 1});
    std::vector<std::string> order;
    n.create_tween()
        .scale(n, {1.08f, 1.08f}, 0.12)
        .callback([&] { order.push_back("top"); })
        .scale(n, {1, 1}, 0.12)
        .on_finished([&] { order.push_back("done"); });
    // The first 0.12 s reach 1.08 and the callback takes no time. The remaining 0.06 s are half of
    // the way back, giving 1.08 - 0.04 = 1.04; dropping the leftover would leave the scale at
    // 1.08.
    tree.advance(0.18);   // 0.06 into the way back
    EXPECT_NEAR(n.scale().x, 1.04, 1e-4);
    EXPECT_EQ(order, std::vector<std::string>{"top"});
    // Total 0.24 s, the sum of both scale steps, so the tween ends here.
    tree.advance(0.06);
    EXPECT_EQ(order, (std::vector<std::string>{"top", "done"}));
    EXPECT_FLOAT_EQ(n.scale().x, 1.0f);
}

TEST(Tweens, AParallelStepJoinsOnlyThePreviousOne) {
    SceneTree tree;
    auto& n = tree.root().add_child<Control>();
    float a = 0, b = 0, c = 0;
    // parallel() joins b to a. It does not carry over to c, which waits for both and begins at 1.0
    // s.
    n.create_tween()
        .prop<float>([&](float v) { a = v; }, 0.0f, 1.0f, 1.0)
        .parallel()
        .prop<float>([&](float v) { b = v; }, 0.0f, 1.0f, 1.0)
        .prop<float>([&](float v) { c = v; }, 0.0f, 1.0f, 1.0);
    tree.advance(0.5);
    EXPECT_NEAR(a, 0.5, 1e-6);
    EXPECT_NEAR(b, 0.5, 1e-6);
    EXPECT_EQ(c, 0);
    // t = 1.5, so c has had 0.5 s of its own second.
    tree.advance(1.0);
    EXPECT_NEAR(c, 0.5, 1e-6);
}

TEST(Tweens, FromTheCurrentValueWhenTheStepBegins) {
    SceneTree tree;
    auto& n = tree.root().add_child<Control>();
    n.set_opacity(0.2f);
    // The fade names just its target; its start value is read when the interval has passed.
    n.create_tween().interval(0.5).opacity(n, 1.0f, 0.5);
    tree.advance(0.25);
    n.set_opacity(0.6f);   // changed before the step starts
    tree.advance(0.5);     // 0.25 into the fade
    // Halfway from 0.6 to 1.0 is 0.8. A start value taken at creation, 0.2, would give 0.6
    // instead.
    EXPECT_NEAR(n.opacity(), 0.8, 1e-4);
}

TEST(Tweens, KilledOrOrphanedTweensStopWithoutFinishing) {
    SceneTree tree;
    auto& n = tree.root().add_child<Control>();
    auto& doomed = tree.root().add_child<Control>();
    // finished also counts setter calls of the doomed node's tween, so zero at the end means that
    // tween did not run at all, not even in the short step right after queue_free().
    int set_after_kill = 0, finished = 0;
    Tween& a = n.create_tween();
    a.prop<float>([&](float) { ++set_after_kill; }, 0.0f, 1.0f, 1.0).on_finished([&] { ++finished; });
    doomed.create_tween().prop<float>([&](float) { ++finished; }, 0.0f, 1.0f, 1.0);
    // Killed before the clock has moved, so the setter must not see even its first value.
    a.kill();
    doomed.queue_free();
    tree.advance(0.016);
    tree.advance(2.0);
    EXPECT_EQ(set_after_kill, 0);
    EXPECT_EQ(finished, 0);
}

TEST(Timers, FireOnceWhenDueAndDieWithTheirNode) {
    SceneTree tree;
    auto& n = tree.root().add_child<Control>();
    auto& doomed = tree.root().add_child<Control>();
    int fired = 0, orphan = 0;
    n.after(0.5, [&] { ++fired; });
    // Due well within the first advance, so orphan staying 0 is owed to the freed node and not to
    // the time.
    doomed.after(0.1, [&] { ++orphan; });
    doomed.queue_free();
    tree.advance(0.49);
    EXPECT_EQ(fired, 0);
    // Reaches 0.5 s in total: a timer fires when its due time is reached, not in some later step.
    tree.advance(0.01);
    EXPECT_EQ(fired, 1);
    // Ten more periods pass without a repeat.
    tree.advance(5.0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(orphan, 0);
}

TEST(Timers, CancelledTimersDoNotFire) {
    SceneTree tree;
    auto& n = tree.root().add_child<Control>();
    int fired = 0;
    TimerHandle h = n.after(0.2, [&] { ++fired; });
    EXPECT_TRUE(h.active());
    h.cancel();
    tree.advance(1.0);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(h.active());
}

// A chain of waits (1.2 s, then 0.55 s) keeps its schedule even in one big step.
TEST(Timers, ChainedWaitsKeepTheirScheduleWithinALongStep) {
    SceneTree tree;
    auto& n = tree.root().add_child<Control>();
    std::vector<std::string> order;
    // The inner wait counts from the outer timer's due time, 1.2 + 0.55 = 1.75 s, not from the end
    // of the step that fired it, which would give 1.7 + 0.55 = 2.25 s.
    n.after(1.2, [&] {
        order.push_back("leave");
        n.after(0.55, [&] { order.push_back("arrive"); });
    });
    // Falls between the two waits, so it also shows that timers within one long step fire in
    // schedule order.
    n.after(1.5, [&] { order.push_back("other"); });
    tree.advance(1.7);
    EXPECT_EQ(order, (std::vector<std::string>{"leave", "other"}));
    // Brings the clock to 1.75 s, where the inner wait is due.
    tree.advance(0.05);
    EXPECT_EQ(order, (std::vector<std::string>{"leave", "other", "arrive"}));
}

TEST(Timers, DueTimersFireInOrderOfTheirDueTime) {
    SceneTree tree;
    auto& a = tree.root().add_child<Control>();
    auto& b = tree.root().add_child<Control>();
    std::string order;
    // Created in the order b, a, c but due at 0.3, 0.4 and 0.1 s. Since the timers belong to two
    // nodes, the order must hold across the whole tree, not per node.
    b.after(0.3, [&] { order += "b"; });
    a.after(0.4, [&] { order += "a"; });
    a.after(0.1, [&] { order += "c"; });
    tree.advance(1.0);
    EXPECT_EQ(order, "cba");
}

}  // namespace
