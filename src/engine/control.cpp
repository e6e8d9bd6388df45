/*
 * Keeps a control's rectangle, look and place in the tree consistent. Sizes set by hand or by
 * layout pass through one resize step, which queues a redraw and calls the resized hook only on a
 * real change. A parent's layout pass resolves anchors or refits free children against their
 * minimum sizes. Visibility, theme and coordinate queries walk the parent chain instead of caching
 * results.
 */
#include "engine/control.h"

#include <algorithm>

#include "engine/font.h"
#include "engine/scene_tree.h"

Control::Control() = default;
Control::~Control() = default;

void Control::set_size(Vec2 s) {
    // The requested size is remembered apart from the actual one, so _fit_placed can return to it
    // after the content has forced the control larger.
    given_size_ = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
    _resize_to(given_size_);
}

void Control::_resize_to(Vec2 s) {
    Vec2 old = size_;
    size_ = s;
    // size_ is already updated when resized runs, and an unchanged size stops here, so setting the
    // same size again from that hook does not recurse.
    if (old == size_) return;
    queue_redraw();
    resized(old);
}

void Control::set_position(Vec2 p) {
    if (!(p == position_)) queue_redraw();
    position_ = p;
}

void Control::set_visible(bool v) {
    if (v != visible_) queue_parent_redraw();
    visible_ = v;
}

// Opacity alone changes only how a kept picture is put down.
void Control::set_modulate(Color c) {
    if (c.r != modulate_.r || c.g != modulate_.g || c.b != modulate_.b) queue_redraw();
    else if (c.a != modulate_.a) queue_parent_redraw();
    modulate_ = c;
}

// Goes round set_size on purpose: that would overwrite given_size_ with the grown size, and the
// control could not shrink back.
void Control::_fit_placed() { _resize_to(max(given_size_, minimum_size())); }

void Control::resized(Vec2) {}

Vec2 Control::minimum_size() const { return max(custom_min_, content_minimum_size()); }

Vec2 Control::content_minimum_size() const { return {}; }

void Control::set_anchors(float left, float top, float right, float bottom, float off_left, float off_top,
                          float off_right, float off_bottom) {
    anchored_ = true;
    anchor_[0] = left, anchor_[1] = top, anchor_[2] = right, anchor_[3] = bottom;
    offset_[0] = off_left, offset_[1] = off_top, offset_[2] = off_right, offset_[3] = off_bottom;
}

void Control::set_full(float margin) { set_anchors(0, 0, 1, 1, margin, margin, -margin, -margin); }

void Control::set_centered() {
    // The offsets are taken from the present size, so set the size first: 200 by 100 gives -100,
    // -50, 100, 50. A later set_size does not update them.
    set_anchors(0.5f, 0.5f, 0.5f, 0.5f, -size_.x / 2, -size_.y / 2, size_.x / 2, size_.y / 2);
}

void Control::_apply_anchors(Vec2 parent) {
    if (!anchored_) return;
    float l = parent.x * anchor_[0] + offset_[0];
    float t = parent.y * anchor_[1] + offset_[1];
    float r = parent.x * anchor_[2] + offset_[2];
    float b = parent.y * anchor_[3] + offset_[3];
    Vec2 min = minimum_size();
    float w = r - l, h = b - t;
    // A control centred on its anchor grows both ways, any other one to the right/down.
    if (w < min.x) {
        // With a parent 400 wide and offsets of -50 and 50, l is 150 and w is 100; a minimum of
        // 140 moves l to 130, keeping the centre at 200.
        if (anchor_[0] == 0.5f && anchor_[2] == 0.5f) l -= (min.x - w) / 2;
        w = min.x;
    }
    if (h < min.y) {
        if (anchor_[1] == 0.5f && anchor_[3] == 0.5f) t -= (min.y - h) / 2;
        h = min.y;
    }
    set_position({l, t});
    set_size({w, h});
}

bool Control::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* c = dynamic_cast<const Control*>(n); c && !c->visible_) return false;
        if (n->is_queued_for_deletion()) return false;
    }
    return true;
}

Theme Control::effective_theme() const {
    for (const Node* n = this; n; n = n->parent())
        if (auto* c = dynamic_cast<const Control*>(n); c && c->theme_) {
            // Works on a copy, so the default font is filled in without changing the stored theme.
            // The nearest theme is used whole, not merged with those further up.
            Theme t = *c->theme_;
            if (!t.font) t.font = Font::system_default();
            return t;
        }
    return Theme{Font::system_default(), 20};
}

Control* Control::parent_control() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* c = dynamic_cast<Control*>(n)) return c;
    return nullptr;
}

// A point p of the parent maps to own coordinates by q = pivot + (p - position - pivot) / scale.
Vec2 Control::to_local(Vec2 global) const {
    // The outermost control converts first, then each one down to this.
    Control* pc = parent_control();
    Vec2 p = pc ? pc->to_local(global) : global;
    Vec2 q = p - position_ - pivot_;
    // A zero scale has no inverse; that axis yields the pivot instead of dividing by zero.
    q.x = scale_.x != 0 ? q.x / scale_.x : 0;
    q.y = scale_.y != 0 ? q.y / scale_.y : 0;
    return q + pivot_;
}

Vec2 Control::to_global(Vec2 local) const {
    // The inverse of to_local: position 10, pivot 5 and scale 2 take local 8 to 10 + 5 + 3 * 2 =
    // 21.
    Vec2 p = position_ + pivot_ + (local - pivot_) * scale_;
    Control* pc = parent_control();
    return pc ? pc->to_global(p) : p;
}

void Control::draw(Canvas&) {}
void Control::draw_over(Canvas&) {}

bool Control::gui_input(const PointerEvent&) { return false; }

void Control::drag_observe(const PointerEvent&) {}
bool Control::drag_take_over(const PointerEvent&) { return false; }

void Control::layout_children() {
    for (auto& n : children()) {
        auto* c = dynamic_cast<Control*>(n.get());
        if (!c) continue;
        if (c->anchored()) {
            c->_apply_anchors(size_);
        } else {
            c->_fit_placed();
        }
    }
}

void Control::fit_child(Control& child, Rect2 r) {
    Vec2 min = child.minimum_size();
    Vec2 pos = r.pos, size = r.size;
    auto axis = [](unsigned flags, float& p, float& s, float m) {
        if (flags & SIZE_FILL) return;
        // A slot of 100 with a minimum of 40 leaves 60, so centring shifts by 30 and end alignment
        // by 60. Negative room shifts nothing.
        float room = s - m;
        s = std::min(s, m);
        if (flags & SIZE_SHRINK_CENTER) p += std::max(0.0f, room) / 2;
        else if (flags & SIZE_SHRINK_END) p += std::max(0.0f, room);
    };
    axis(child.h_size_flags(), pos.x, size.x, min.x);
    axis(child.v_size_flags(), pos.y, size.y, min.y);
    child.set_position(pos);
    // In a slot smaller than the minimum the child still gets its minimum and runs past the slot's
    // right or bottom edge.
    child.set_size(max(size, min));
}

void Control::request_relayout() const {
    if (tree()) tree()->_request_relayout();
}

void Control::_set_hovered(bool h) {
    // Repeated calls with the same state emit nothing, and the state is stored before the signal,
    // so handlers read the new value from is_hovered.
    if (hovered_ == h) return;
    hovered_ = h;
    queue_redraw();
    if (h) mouse_entered.emit();
    else mouse_exited.emit();
}
