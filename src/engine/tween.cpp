/*
 * Queues steps in groups and plays them against elapsed time. The shorthands all end in _add,
 * which opens a group or joins the last one; ease() and delay() change the step just added, so
 * they come after it. step() runs the current group and passes unused time to the next, so one
 * long frame can finish several. A kill from inside a step ends the run without the finished
 * notices.
 */
#include "engine/tween.h"

#include <algorithm>

#include "engine/control.h"

namespace {
constexpr double EPS = 1e-9;   // sums of steps like 0.55 + 0.9 must end on time
}

Tween& Tween::_add(double duration, std::function<void(double)> apply, std::function<void()> on_start) {
    Step s;
    s.duration = std::max(0.0, duration);
    s.apply = std::move(apply);
    s.on_start = std::move(on_start);
    // Adding a, parallel(), b, c makes the groups {a, b} and {c}.
    if (groups_.empty() || !(join_next_ || all_parallel_)) groups_.emplace_back();
    groups_.back().push_back(std::move(s));
    join_next_ = false;
    return *this;
}

// The lambdas hold the control by reference, so it must outlive the steps.
Tween& Tween::opacity(Control& c, float to, double duration) {
    return prop<float>([&c] { return c.opacity(); }, [&c](float v) { c.set_opacity(v); }, to, duration);
}
Tween& Tween::position(Control& c, Vec2 to, double duration) {
    return prop<Vec2>([&c] { return c.position(); }, [&c](Vec2 v) { c.set_position(v); }, to, duration);
}
Tween& Tween::scale(Control& c, Vec2 to, double duration) {
    return prop<Vec2>([&c] { return c.scale(); }, [&c](Vec2 v) { c.set_scale(v); }, to, duration);
}
Tween& Tween::modulate(Control& c, Color to, double duration) {
    return prop<Color>([&c] { return c.modulate(); }, [&c](Color v) { c.set_modulate(v); }, to, duration);
}

Tween& Tween::callback(std::function<void()> fn) {
    return _add(0, [fn = std::move(fn)](double) { fn(); }, {});
}

Tween& Tween::interval(double seconds) {
    return _add(seconds, [](double) {}, {});
}

Tween& Tween::ease(Ease e) {
    if (!groups_.empty() && !groups_.back().empty()) groups_.back().back().curve = e;
    return *this;
}

Tween& Tween::delay(double seconds) {
    if (!groups_.empty() && !groups_.back().empty()) groups_.back().back().delay = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::parallel() {
    join_next_ = true;
    return *this;
}

Tween& Tween::set_parallel(bool on) {
    all_parallel_ = on;
    return *this;
}

Tween& Tween::on_finished(std::function<void()> fn) {
    on_finished_ = std::move(fn);
    return *this;
}

void Tween::kill() {
    killed_ = true;
    done_ = true;
}

double Tween::_step_group(std::vector<Step>& group, double dt) {
    double leftover = -1;
    bool all_done = true;
    // The step ending last leaves the least: dt 0.5 over fresh steps of 0.2 and 0.4 leaves 0.1.
    double min_left = dt;
    for (std::size_t i = 0; i < group.size(); ++i) {
        Step& s = group[i];
        if (s.done) continue;
        s.elapsed += dt;
        double t = s.elapsed - s.delay;
        if (t + EPS < 0) {
            all_done = false;
            continue;
        }
        // Waits for the delay to pass, so a start value is read only when the movement begins.
        if (!s.started) {
            s.started = true;
            if (s.on_start) s.on_start();
        }
        if (killed_) return -1;
        if (s.duration <= 0 || t + EPS >= s.duration) {
            s.done = true;
            s.apply(1.0);
            // EPS can end a step slightly early; a negative rest would read as a group still
            // running.
            min_left = std::min(min_left, std::max(0.0, t - s.duration));
        } else {
            all_done = false;
            s.apply(::ease(s.curve, t / s.duration));
        }
        if (killed_) return -1;
    }
    if (all_done) leftover = min_left;
    return leftover;
}

bool Tween::step(double dt) {
    if (done_) return true;
    while (current_ < groups_.size()) {
        double left = _step_group(groups_[current_], dt);
        if (killed_) return true;
        if (left < 0) return false;
        ++current_;
        dt = left;
    }
    // Set before the notices, so running() is already false inside them and a nested step()
    // returns at once.
    done_ = true;
    if (on_finished_) on_finished_();
    finished.emit();
    return true;
}
