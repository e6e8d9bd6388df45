// The order in which the tree draws (and, reversed, offers input to) a node's
// children: by z index, then by place among the siblings. For the engine's sources.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/control.h"

inline Control* as_control(Node* n) { return dynamic_cast<Control*>(n); }

// Children in draw order: by z index, then by position among the siblings.
template <class F>
inline void for_each_in_draw_order(Node& n, bool reverse, F&& f) {
    const auto& kids = n.children();
    bool any_z = false;
    for (auto& k : kids)
        if (auto* c = as_control(k.get()); c && c->z_index() != 0) any_z = true;
    std::vector<Node*> order;
    order.reserve(kids.size());
    for (auto& k : kids) order.push_back(k.get());
    if (any_z)
        std::stable_sort(order.begin(), order.end(), [](Node* a, Node* b) {
            auto* ca = as_control(a);
            auto* cb = as_control(b);
            return (ca ? ca->z_index() : 0) < (cb ? cb->z_index() : 0);
        });
    if (reverse) std::reverse(order.begin(), order.end());
    // A handler may free siblings directly, so each child is checked for life first.
    std::vector<std::weak_ptr<void>> lives;
    lives.reserve(order.size());
    for (Node* c : order) lives.push_back(c->life());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (lives[i].expired()) continue;
        if (f(*order[i])) return;
    }
}

