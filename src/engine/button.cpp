#include "engine/button.h"

#include "engine/canvas.h"

ButtonLook button_look(bool disabled, bool held, bool inside, bool hovered) {
    if (disabled) return ButtonLook::Disabled;
    if (held) return inside ? ButtonLook::Pressed : ButtonLook::Normal;
    return hovered ? ButtonLook::Hover : ButtonLook::Normal;
}

Button::Button(std::string text) {
    block_.text = TextBlock::capped(std::move(text));
    block_.h_align = TextAlign::Center;
    block_.v_align = VAlign::Center;
}

void Button::set_disabled(bool d) {
    disabled_ = d;
    if (d) down_ = false;
}

void Button::activate() {
    if (disabled_) {
        press_refused.emit();   // may free this button: nothing after it
        return;
    }
    std::weak_ptr<void> alive = life();
    pressed_down.emit();   // may disable or free this button
    if (!alive.expired() && !disabled_) pressed.emit();
}

ButtonLook Button::look() const { return button_look(disabled_, down_, inside_, is_hovered()); }

Vec2 Button::content_minimum_size() const {
    Vec2 t = block_.text.empty() ? Vec2{} : block_.measure(*this, 0);
    if (clip_) t.x = 0;
    return t + style(ButtonLook::Normal).margin_size();
}

void Button::draw(Canvas& canvas) {
    ButtonLook l = look();
    const StyleBox& s = style(l);
    Rect2 r{{0, 0}, size()};
    if (!flat_) canvas.draw_style(s, r);
    if (block_.text.empty()) return;
    Rect2 content = s.content_rect(r);
    if (clip_) canvas.push_clip(content);
    block_.draw(canvas, *this, content, text_color(l));
    if (clip_) canvas.pop_clip();
}

bool Button::gui_input(const PointerEvent& ev) {
    bool over = Rect2({0, 0}, size()).contains(ev.position);
    switch (ev.kind) {
    case PointerKind::Press:
        if (ignores_double_click_ && ev.clicks > 1) return true;
        if (disabled_) {
            press_refused.emit();   // may free this button: nothing after it
            return true;
        }
        down_ = true;
        inside_ = over;
        pressed_down.emit();   // may disable or free this button: nothing after it
        return true;
    case PointerKind::Move:
        if (down_) inside_ = over;
        return down_;
    case PointerKind::Release: {
        bool fire = down_ && over && !disabled_;
        down_ = false;
        inside_ = false;
        if (fire) pressed.emit();   // may free this button: nothing after it
        return true;
    }
    case PointerKind::Cancel:
        down_ = false;
        inside_ = false;
        return true;
    case PointerKind::Wheel: return false;
    }
    return false;
}
