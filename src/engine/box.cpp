/*
 * Measures and places the visible, unanchored children of a box along one axis. Measuring adds up
 * their minimum sizes along that axis and takes the largest across it. Layout starts from the same
 * minimums, hands the room left over to the expanding children, then walks along giving each child
 * its slot. Both passes take their children from one filter, so a hidden child uses neither room
 * nor separation in either.
 */
#include "engine/box.h"

#include <vector>

namespace {
std::vector<Control*> laid_out(const Node& n) {
    std::vector<Control*> out;
    for (auto& k : n.children())
        if (auto* c = dynamic_cast<Control*>(k.get()); c && c->visible() && !c->is_queued_for_deletion() && !c->anchored())
            out.push_back(c);
    return out;
}
}  // namespace

Box::Box(bool vertical) : vertical_(vertical) { set_mouse_filter(MouseFilter::Pass); }

Vec2 Box::content_minimum_size() const {
    auto kids = laid_out(*this);
    float main = 0, cross = 0;
    for (Control* c : kids) {
        Vec2 m = c->minimum_size();
        main += vertical_ ? m.y : m.x;
        cross = std::max(cross, vertical_ ? m.x : m.y);
    }
    // With no children, size() - 1 would wrap round to a huge unsigned number, hence the check.
    if (!kids.empty()) main += separation_ * static_cast<float>(kids.size() - 1);
    return vertical_ ? Vec2{cross, main} : Vec2{main, cross};
}

void Box::layout_children() {
    // Anchored children are placed before the early return below, so a box that holds nothing else
    // still lays them out.
    for (auto& k : children())
        if (auto* c = dynamic_cast<Control*>(k.get()); c && c->anchored()) c->_apply_anchors(size());
    auto kids = laid_out(*this);
    if (kids.empty()) return;
    const float total = vertical_ ? size().y : size().x;
    const float cross = vertical_ ? size().x : size().y;
    const std::size_t n = kids.size();

    std::vector<float> mins(n), sizes(n);
    std::vector<bool> stretching(n);
    float fixed = separation_ * static_cast<float>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 m = kids[i]->minimum_size();
        mins[i] = sizes[i] = vertical_ ? m.y : m.x;
        stretching[i] = ((vertical_ ? kids[i]->v_size_flags() : kids[i]->h_size_flags()) & SIZE_EXPAND) != 0;
        if (!stretching[i]) fixed += mins[i];
    }
    // Expanders share what is left by ratio; one whose share is below its minimum keeps
    // the minimum and drops out, and the rest share again.
    bool any_expand = false;
    for (bool s : stretching) any_expand = any_expand || s;
    if (any_expand) {
        float avail = total - fixed;
        // With 104 px, a separation of 4, equal ratios and minimums of 70 and 10, the first share
        // of 50 is below 70. That child keeps 70, and the next round gives the other all of the
        // remaining 30.
        for (bool again = true; again;) {
            again = false;
            float ratios = 0;
            for (std::size_t i = 0; i < n; ++i)
                if (stretching[i]) ratios += std::max(0.0f, kids[i]->stretch_ratio());
            // Stops at the first drop-out because avail and ratios are then out of date. Each
            // restart removes one expander, so the rounds come to an end.
            for (std::size_t i = 0; i < n && !again; ++i) {
                if (!stretching[i]) continue;
                float share = ratios > 0 ? avail * std::max(0.0f, kids[i]->stretch_ratio()) / ratios : 0;
                if (share < mins[i]) {
                    stretching[i] = false;
                    sizes[i] = mins[i];
                    avail -= mins[i];
                    again = true;
                } else {
                    sizes[i] = share;
                }
            }
        }
    }
    float used = separation_ * static_cast<float>(n - 1);
    for (float s : sizes) used += s;
    float at = 0;
    // Content longer than the box starts at 0 and runs past the end, whatever the alignment.
    if (!any_expand && used < total) {
        if (align_ == BoxAlign::Center) at = (total - used) / 2;
        else if (align_ == BoxAlign::End) at = total - used;
    }
    for (std::size_t i = 0; i < n; ++i) {
        Rect2 slot = vertical_ ? Rect2{0, at, cross, sizes[i]} : Rect2{at, 0, sizes[i], cross};
        fit_child(*kids[i], slot);
        at += sizes[i] + separation_;
    }
}
