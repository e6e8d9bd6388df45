/*
 * Draws a styled frame and sizes its children. With fitting on, the largest visible unanchored
 * child plus the margins gives the minimum size, and layout passes the content rectangle to
 * fit_child(); anchored children follow the whole panel.
 */
#include "engine/panel.h"

#include "engine/canvas.h"

Panel::Panel(StyleBox style) : style_(style) {}

Vec2 Panel::content_minimum_size() const {
    Vec2 inner;
    // Anchored children are left out because their place derives from the panel's own size.
    if (fit_)
        for (auto& n : children())
            if (auto* c = dynamic_cast<Control*>(n.get()); c && c->visible() && !c->anchored())
                inner = max(inner, c->minimum_size());
    return inner + style_.margin_size();
}

void Panel::layout_children() {
    if (!fit_) {
        Control::layout_children();
        return;
    }
    Rect2 content = style_.content_rect({{0, 0}, size()});
    for (auto& n : children())
        if (auto* c = dynamic_cast<Control*>(n.get())) {
            if (c->anchored()) c->_apply_anchors(size());
            else fit_child(*c, content);
        }
}

void Panel::draw(Canvas& canvas) { canvas.draw_style(style_, {{0, 0}, size()}); }
