// Property animations owned by a node (Node::create_tween). Steps run one after
// another; parallel() joins the next step to the one before, set_parallel(true) joins
// every following step. Each step has its own duration, delay and ease. A tween dies
// with its node or on kill(); finished is raised once when every step has run.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/ease.h"
#include "engine/geometry.h"
#include "engine/signal.h"

class Control;

class Tween final {
public:
    Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // A value from `from` to `to` handed to `set` (float, Vec2 or Color).
    template <class T>
    Tween& prop(std::function<void(T)> set, T from, T to, double duration) {
        return _add(duration, [set = std::move(set), from, to](double k) {
            using std::lerp;   // floats; Vec2 and Color find theirs by argument
            set(lerp(from, to, static_cast<float>(k)));
        }, {});
    }
    // The same, starting from what `get` answers when the step begins.
    template <class T>
    Tween& prop(std::function<T()> get, std::function<void(T)> set, T to, double duration) {
        auto from = std::make_shared<T>();
        return _add(
            duration, [set = std::move(set), from, to](double k) {
                using std::lerp;
                set(lerp(*from, to, static_cast<float>(k)));
            },
            [get = std::move(get), from] { *from = get(); });
    }

    // Shorthands for a control's own properties; from = its value when the step begins.
    Tween& opacity(Control& c, float to, double duration);
    Tween& position(Control& c, Vec2 to, double duration);
    Tween& scale(Control& c, Vec2 to, double duration);
    Tween& modulate(Control& c, Color to, double duration);

    Tween& callback(std::function<void()> fn);   // a step of no duration
    Tween& interval(double seconds);             // a step that only waits

    // Modify the step added last.
    Tween& ease(Ease e);
    Tween& delay(double seconds);

    Tween& parallel();                  // the next step runs together with the previous one
    Tween& set_parallel(bool on = true);
    Tween& on_finished(std::function<void()> fn);

    void kill();
    bool running() const { return !done_; }

    // Advances by dt seconds; answers true once finished or killed.
    bool step(double dt);

    Signal<> finished;

private:
    struct Step {
        double duration = 0;
        double delay = 0;
        Ease curve = Ease::Linear;
        std::function<void(double)> apply;
        std::function<void()> on_start;
        double elapsed = 0;
        bool started = false;
        bool done = false;
    };
    Tween& _add(double duration, std::function<void(double)> apply, std::function<void()> on_start);
    // Runs the current group for dt; answers the time left over once the group ends, or < 0.
    double _step_group(std::vector<Step>& group, double dt);

    std::vector<std::vector<Step>> groups_;
    std::size_t current_ = 0;
    bool join_next_ = false;
    bool all_parallel_ = false;
    bool done_ = false;
    bool killed_ = false;
    std::function<void()> on_finished_;
};

// A weak handle for killing a tween later.
class TweenHandle final {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> t) : tween_(std::move(t)) {}
    void kill() {
        if (auto t = tween_.lock()) t->kill();
    }
    bool running() const {
        auto t = tween_.lock();
        return t && t->running();
    }

private:
    std::weak_ptr<Tween> tween_;
};
