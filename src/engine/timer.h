// One-shot timers belong to a node (Node::after) and die with it.
#pragma once

#include <functional>
#include <memory>

struct Timer {
    double remaining = 0;
    std::function<void()> callback;
    bool done = false;        // fired or cancelled
    bool counting = false;    // takes part in the current frame's countdown
};

// A weak handle: cancelling after the timer fired, or after its node died, does nothing.
class TimerHandle final {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::weak_ptr<Timer> t) : timer_(std::move(t)) {}
    void cancel() {
        if (auto t = timer_.lock()) t->done = true;
    }
    bool active() const {
        auto t = timer_.lock();
        return t && !t->done;
    }

private:
    std::weak_ptr<Timer> timer_;
};
