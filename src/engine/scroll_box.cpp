/*
 * Shows its child controls through a clipped window and slides them vertically by one clamped
 * offset. The wheel changes that offset through gui_input; a drag is first watched by
 * drag_observe, claimed by drag_take_over once it has moved far enough, then followed by
 * gui_input's Move case. Each of these input paths runs layout_children afterwards, because
 * set_scroll only stores the offset.
 */
#include "engine/scroll_box.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"

ScrollBox::ScrollBox() { set_clip_children(true); }

float ScrollBox::_content_height() const {
    float h = 0;
    for (auto& n : children())
        if (auto* c = dynamic_cast<Control*>(n.get()); c && c->visible())
            h = std::max(h, std::max(c->minimum_size().y, size().y));
    return h;
}

float ScrollBox::max_scroll() const { return std::max(0.0f, _content_height() - size().y); }

void ScrollBox::set_scroll(float y) {
    y = std::clamp(y, 0.0f, max_scroll());
    if (y != scroll_) queue_redraw();
    scroll_ = y;
}

Rect2 ScrollBox::thumb_rect() const {
    const float h = size().y, content = _content_height(), range = max_scroll();
    if (range <= 0 || h <= 0) return {};
    // With height 200 and content 800 the proportional length is 50, raised to THUMB_MIN if that
    // is larger.
    const float thumb = std::min(h, std::max(THUMB_MIN, h * h / content));
    const float y = (h - thumb) * std::clamp(scroll_ / range, 0.0f, 1.0f);
    return {size().x - THUMB_INSET - THUMB_WIDTH, y, THUMB_WIDTH, thumb};
}

void ScrollBox::draw_over(Canvas& canvas) {
    Rect2 r = thumb_rect();
    if (r.size.x > 0 && r.size.y > 0) canvas.fill_rect(r, thumb_color);
}

Vec2 ScrollBox::content_minimum_size() const {
    float w = 0;
    for (auto& n : children())
        if (auto* c = dynamic_cast<Control*>(n.get()); c && c->visible()) w = std::max(w, c->minimum_size().x);
    // Height 0 lets the box be shorter than its content.
    return {w, 0};
}

void ScrollBox::layout_children() {
    // Clamps the old offset again, since the box or its content may have changed size.
    set_scroll(scroll_);
    for (auto& n : children())
        if (auto* c = dynamic_cast<Control*>(n.get())) {
            c->set_position({0, -scroll_});
            c->set_size({size().x, std::max(c->minimum_size().y, size().y)});
        }
}

bool ScrollBox::gui_input(const PointerEvent& ev) {
    switch (ev.kind) {
    case PointerKind::Wheel:
        if (max_scroll() <= 0) return false;
        set_scroll(scroll_ - ev.wheel_y * WHEEL_STEP);
        layout_children();
        return true;
    case PointerKind::Move:
        if (dragging_) {
            set_scroll(start_scroll_ - (ev.global.y - start_y_));
            layout_children();
        }
        return dragging_;
    case PointerKind::Release:
    case PointerKind::Cancel: dragging_ = tracking_ = false; return true;
    case PointerKind::Press: return true;
    }
    return false;
}

void ScrollBox::drag_observe(const PointerEvent& ev) {
    if (ev.kind == PointerKind::Press) {
        tracking_ = true;
        dragging_ = false;
        start_y_ = ev.global.y;
        start_scroll_ = scroll_;
    } else if (ev.kind == PointerKind::Release) {
        tracking_ = dragging_ = false;
    }
}

bool ScrollBox::drag_take_over(const PointerEvent& ev) {
    if (!tracking_ || dragging_ || max_scroll() <= 0) return false;
    if (std::fabs(ev.global.y - start_y_) < DEAD_ZONE) return false;
    dragging_ = true;
    // Measured from the press, so the content catches up with the dead zone's distance at once.
    set_scroll(start_scroll_ - (ev.global.y - start_y_));
    layout_children();
    return true;
}
