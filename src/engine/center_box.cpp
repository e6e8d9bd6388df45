/*
 * Gives each unanchored child its minimum size in the middle of the box, and reports the largest
 * such minimum among visible children as its own need.
 */
#include "engine/center_box.h"

#include <cmath>

CenterBox::CenterBox() { set_mouse_filter(MouseFilter::Pass); }

Vec2 CenterBox::content_minimum_size() const {
    Vec2 m;
    for (auto& n : children())
        if (auto* c = dynamic_cast<Control*>(n.get()); c && c->visible() && !c->anchored()) m = max(m, c->minimum_size());
    return m;
}

void CenterBox::layout_children() {
    for (auto& n : children())
        if (auto* c = dynamic_cast<Control*>(n.get())) {
            if (c->anchored()) {
                c->_apply_anchors(size());
                continue;
            }
            // A child larger than the box gets a negative offset and overhangs both sides.
            Vec2 m = c->minimum_size();
            c->set_size(m);
            // Whole pixels keep centred text crisp.
            c->set_position({std::floor((size().x - m.x) / 2), std::floor((size().y - m.y) / 2)});
        }
}
