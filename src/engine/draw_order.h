// The order in which the tree draws (and, reversed, offers input to) a node's
// children: by z index, then by place among the siblings. For the engine's sources.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/control.h"

inline Control* as_control(Node* n) { return dynamic_cast<Control*>(n); }

namespace draw_order_detail {

// One snapshot of a node's children: the order and each child's life.
struct Snapshot {
    std::vector<Node*> order;
    std::vector<std::weak_ptr<void>> lives;
};

// Snapshots kept between walks, one per depth of the walk, so drawing or hit-testing a
// tree allocates nothing once its widest node has been seen. A deque, so a deeper walk
// that adds a level leaves the outer levels' snapshots where they are.
struct Pool {
    std::deque<Snapshot> levels;
    std::size_t depth = 0;
};

inline Pool& pool() {
    thread_local Pool p;
    return p;
}

// Takes the next level's snapshot for the time of one walk; weak references are let
// go on the way out, so a kept snapshot holds no node's life block.
class Level {
public:
    Level() : pool_(pool()) {
        if (pool_.levels.size() <= pool_.depth) pool_.levels.emplace_back();
        snap_ = &pool_.levels[pool_.depth++];
        snap_->order.clear();
        snap_->lives.clear();
    }
    ~Level() {
        snap_->lives.clear();
        --pool_.depth;
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    Snapshot& operator*() const { return *snap_; }

private:
    Pool& pool_;
    Snapshot* snap_;
};

}  // namespace draw_order_detail

// Children in draw order: by z index, then by position among the siblings.
template <class F>
inline void for_each_in_draw_order(Node& n, bool reverse, F&& f) {
    const auto& kids = n.children();
    if (kids.empty()) return;
    bool any_z = false;
    for (auto& k : kids)
        if (auto* c = as_control(k.get()); c && c->z_index() != 0) any_z = true;
    draw_order_detail::Level level;
    auto& [order, lives] = *level;
    for (auto& k : kids) order.push_back(k.get());
    if (any_z)
        std::stable_sort(order.begin(), order.end(), [](Node* a, Node* b) {
            auto* ca = as_control(a);
            auto* cb = as_control(b);
            return (ca ? ca->z_index() : 0) < (cb ? cb->z_index() : 0);
        });
    if (reverse) std::reverse(order.begin(), order.end());
    // A handler may free siblings directly, so each child is checked for life first.
    for (Node* c : order) lives.push_back(c->life());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (lives[i].expired()) continue;
        if (f(*order[i])) return;
    }
}
