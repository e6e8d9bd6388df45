/*
 * Turns pointer and key input into a whole number from 0 to max_ and paints it as a partly filled
 * track with a knob. Presses, drags and arrow keys go through _move_to, which stores the value and
 * raises value_changed only when it differs. The end of a drag, or an arrow step that moved, then
 * raises value_settled. Drawing and hit testing share track_rect, so the knob stays under the
 * pointer.
 */
#include "engine/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"

namespace {

constexpr float KNOB_W = 14;
constexpr float TRACK_H = 8;

}  // namespace

// A max below 1 becomes 1, which keeps the division by max_ in draw valid; max 0 with step 5 gives
// 1 and 1.
Slider::Slider(std::string text, int max, int step)
    : Button(std::move(text)), max_(std::max(max, 1)), step_(std::clamp(step, 1, std::max(max, 1))) {
    set_h_align(TextAlign::Left);
}

void Slider::set_value(int v) {
    v = std::clamp(v, 0, max_);
    if (v != value_) queue_redraw();
    value_ = v;
}

Rect2 Slider::track_rect() const {
    const StyleBox& s = style(ButtonLook::Normal);
    Rect2 content = s.content_rect({{0, 0}, size()});
    // the right half, with room for the knob at both ends
    float left = content.pos.x + content.size.x * 0.5f + KNOB_W * 0.5f;
    float right = content.pos.x + content.size.x - KNOB_W * 0.5f;
    // The width stays at least 1 because _value_at divides by it.
    return {{left, size().y * 0.5f - TRACK_H * 0.5f}, {std::max(right - left, 1.0f), TRACK_H}};
}

int Slider::_value_at(float x) const {
    Rect2 t = track_rect();
    // With max 10 and a track 200 wide starting at x = 100, x = 153 gives 0.265, then 2.65, which
    // rounds to 3.
    float f = std::clamp((x - t.pos.x) / t.size.x, 0.0f, 1.0f);
    return static_cast<int>(std::lround(f * static_cast<float>(max_)));
}

bool Slider::_move_to(int v) {
    v = std::clamp(v, 0, max_);
    if (v == value_) return false;
    // Stored before the signal goes out, so a listener that calls value() reads the new number.
    value_ = v;
    queue_redraw();
    value_changed.emit(v);
    return true;
}

bool Slider::gui_input(const PointerEvent& ev) {
    if (disabled()) return ev.kind != PointerKind::Wheel;
    switch (ev.kind) {
    case PointerKind::Press: {
        Rect2 t = track_rect();
        // the knob overhangs the track: a press on it counts
        if (ev.position.x < t.pos.x - KNOB_W) return true;
        dragging_ = true;
        // Taken before the press moves the value, so a click from 2 to 7 without a drag still
        // settles at 7 on release.
        drag_start_ = value_;
        _move_to(_value_at(ev.position.x));
        return true;
    }
    case PointerKind::Move:
        if (dragging_) _move_to(_value_at(ev.position.x));
        return dragging_;
    case PointerKind::Release:
    case PointerKind::Cancel:
        if (dragging_) {
            dragging_ = false;
            if (value_ != drag_start_) value_settled.emit(value_);
        }
        return true;
    case PointerKind::Wheel: return false;
    }
    return false;
}

bool Slider::focus_key(const KeyEvent& ev) {
    if (ev.key != Key::Left && ev.key != Key::Right) return false;
    if (disabled()) return true;
    // _move_to clamps: with max 10 and step 4, Right takes 8 to 10, and the next Right raises
    // nothing.
    if (_move_to(value_ + (ev.key == Key::Right ? step_ : -step_))) value_settled.emit(value_);
    return true;
}

void Slider::draw(Canvas& canvas) {
    Button::draw(canvas);
    Rect2 t = track_rect();
    canvas.fill_rect(t, track_color);
    const float f = static_cast<float>(value_) / static_cast<float>(max_);
    const Color fill = disabled() ? text_color(ButtonLook::Disabled) : fill_color;
    canvas.fill_rect({t.pos, {t.size.x * f, t.size.y}}, fill);
    const float knob_h = std::min(size().y - 8, 24.0f);
    canvas.fill_rect({{t.pos.x + t.size.x * f - KNOB_W * 0.5f, size().y * 0.5f - knob_h * 0.5f}, {KNOB_W, knob_h}},
                     knob_color);
}
