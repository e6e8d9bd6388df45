// Events with several listeners. Emitting works on a snapshot, so a listener may
// connect, disconnect, or destroy the signal's owner while the signal is emitted:
// disconnected listeners are not called afterwards, and a destroyed signal stops.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A handle to one connection; disconnecting twice, or after the signal is gone, is harmless.
class Connection final {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<bool> connected) : connected_(std::move(connected)) {}
    void disconnect() {
        if (auto c = connected_.lock()) *c = false;
    }
    bool connected() const {
        auto c = connected_.lock();
        return c && *c;
    }

private:
    std::weak_ptr<bool> connected_;
};

template <class... Args>
class Signal final {
public:
    using Slot = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    ~Signal() { state_->alive = false; }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(Slot fn) { return _add(std::move(fn), {}, false); }
    // The listener is skipped once guard has expired (a node's life token), so a
    // handler never runs into a freed widget.
    Connection connect(std::weak_ptr<void> guard, Slot fn) { return _add(std::move(fn), std::move(guard), true); }

    void disconnect(Connection& c) { c.disconnect(); }
    void disconnect_all() {
        for (auto& e : state_->entries) *e->connected = false;
        state_->entries.clear();
    }
    bool empty() const {
        for (auto& e : state_->entries)
            if (*e->connected) return false;
        return true;
    }

    void emit(Args... args) {
        std::shared_ptr<State> state = state_;   // survives the signal's owner
        std::vector<std::shared_ptr<Entry>> snapshot = state->entries;
        for (auto& e : snapshot) {
            if (!state->alive) return;
            if (!*e->connected) continue;
            if (e->guarded && e->guard.expired()) continue;
            e->fn(args...);
        }
        if (state->alive) _prune(*state);
    }
    void operator()(Args... args) { emit(args...); }

private:
    struct Entry {
        Slot fn;
        std::shared_ptr<bool> connected;
        std::weak_ptr<void> guard;
        bool guarded = false;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        bool alive = true;
    };

    Connection _add(Slot fn, std::weak_ptr<void> guard, bool guarded) {
        auto e = std::make_shared<Entry>();
        e->fn = std::move(fn);
        e->connected = std::make_shared<bool>(true);
        e->guard = std::move(guard);
        e->guarded = guarded;
        Connection c(e->connected);
        state_->entries.push_back(std::move(e));
        return c;
    }
    static void _prune(State& s) {
        std::erase_if(s.entries, [](const std::shared_ptr<Entry>& e) { return !*e->connected; });
    }

    std::shared_ptr<State> state_;
};
