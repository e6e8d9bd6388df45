// Finding widgets in a built tree by their node names, and where a player would click
// one. Header-only: templates over the widget type.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/control.h"
#include "engine/node.h"
#include "engine/slider.h"

namespace test_support {

// The first node of that name and type below n, depth first, skipping nodes on their
// way out (a rebuilt list keeps its old rows until the end of the frame).
template <class T>
T* find_named(const Node& n, std::string_view name) {
    for (auto& c : n.children()) {
        if (c->is_queued_for_deletion()) continue;
        if (c->name() == name)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        if (T* t = find_named<T>(*c, name)) return t;
    }
    return nullptr;
}

// As find_named, but a missing widget fails the test that asked for it.
template <class T>
T& named(const Node& n, std::string_view name) {
    if (T* t = find_named<T>(n, name)) return *t;
    throw std::out_of_range("no node named " + std::string(name));
}

// The node Node::find_child picks (nodes on their way out included), which must be a T.
template <class T>
T& find_child_as(const Node& n, std::string_view name) {
    auto* found = dynamic_cast<T*>(n.find_child(name));
    if (!found) throw std::runtime_error("no widget " + std::string(name) + " of that type");
    return *found;
}

// Where on the screen a slider's track stands for value, where a player presses for it.
inline Vec2 track_point(const Slider& s, int value) {
    Rect2 t = s.track_rect();
    return s.to_global({t.pos.x + t.size.x * static_cast<float>(value) / static_cast<float>(s.max()),
                        t.pos.y + t.size.y * 0.5f});
}

// The middle of a widget in screen coordinates, where a player clicks it.
inline Vec2 centre(const Control& c) { return c.to_global(c.size() * 0.5f); }

// Whether child is still one of parent's children and not queued for freeing.
inline bool is_live_child(const Node& parent, const Node* child) {
    for (auto& c : parent.children())
        if (c.get() == child && !c->is_queued_for_deletion()) return true;
    return false;
}

}  // namespace test_support
