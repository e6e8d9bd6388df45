/*
 * The minimum size is the largest one among visible, unanchored children plus the margins; layout
 * then fits unanchored children into one shared inset rectangle.
 */
#include "engine/margin_box.h"

MarginBox::MarginBox(float left, float top, float right, float bottom) : l_(left), t_(top), r_(right), b_(bottom) {
    set_mouse_filter(MouseFilter::Pass);
}

void MarginBox::set_margins(float left, float top, float right, float bottom) {
    l_ = left, t_ = top, r_ = right, b_ = bottom;
}

Vec2 MarginBox::content_minimum_size() const {
    Vec2 inner;
    for (auto& n : children())
        if (auto* c = dynamic_cast<Control*>(n.get()); c && c->visible() && !c->anchored())
            inner = max(inner, c->minimum_size());
    return inner + Vec2(l_ + r_, t_ + b_);
}

void MarginBox::layout_children() {
    // Clamped so that oversized margins never give a negative size: width 10 with margins 8 and 8
    // gives 0, not -6.
    Rect2 inner{l_, t_, std::max(0.0f, size().x - l_ - r_), std::max(0.0f, size().y - t_ - b_)};
    for (auto& n : children())
        if (auto* c = dynamic_cast<Control*>(n.get())) {
            // Anchors refer to the whole box, margins included.
            if (c->anchored()) c->_apply_anchors(size());
            else fit_child(*c, inner);
        }
}
