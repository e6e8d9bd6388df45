/*
 * Turns pointer events and activate() into a button's signals, and draws its frame, text and key
 * hint to match. A press sets down_, moves keep inside_ in step with the pointer, and a release
 * over the button emits pressed; button_look picks the style and text colour from these flags. A
 * handler may destroy the button, so state changes come before a signal and no member is read
 * after it unless a life token shows that the button still exists.
 */
#include "engine/button.h"

#include <algorithm>

#include "engine/canvas.h"

// Disabled outranks held, and held outranks hovered: a held button whose pointer has left looks
// Normal even if hovered is still true.
ButtonLook button_look(bool disabled, bool held, bool inside, bool hovered) {
    if (disabled) return ButtonLook::Disabled;
    if (held) return inside ? ButtonLook::Pressed : ButtonLook::Normal;
    return hovered ? ButtonLook::Hover : ButtonLook::Normal;
}

Button::Button(std::string text) {
    block_.text = TextBlock::capped(std::move(text));
    block_.h_align = TextAlign::Center;
    block_.v_align = VAlign::Center;
    hint_.font_size = HINT_FONT_SIZE;
    hint_.h_align = TextAlign::Center;
    hint_.v_align = VAlign::Center;
}

void Button::set_key_hint(std::string text, HintPlace place) {
    hint_.text = TextBlock::capped(std::move(text));
    hint_place_ = place;
    queue_redraw();
}

Rect2 Button::key_hint_rect() const {
    if (hint_.text.empty()) return {};
    constexpr float PAD_X = 3, PAD_Y = 0, INSET = 3;
    const Vec2 t = hint_.measure(*this, 0);
    // Keeps the badge of a narrow key from becoming a sliver: text 4 wide and 15 high gives
    // max(10, 12) = 12.
    const Vec2 s{std::max(t.x + 2 * PAD_X, t.y * 0.8f), t.y + 2 * PAD_Y};
    const Vec2 me = size();
    switch (hint_place_) {
    // Half the badge lies above the button's top edge, so this rectangle reaches outside the
    // button's own.
    case HintPlace::TopEdgeRight: return {{me.x - INSET - s.x, -s.y * 0.5f}, s};
    case HintPlace::TopLeft: return {{INSET, INSET}, s};
    case HintPlace::Left: return {{INSET, (me.y - s.y) * 0.5f}, s};
    case HintPlace::Right: return {{me.x - INSET - s.x, (me.y - s.y) * 0.5f}, s};
    }
    return {};
}

Rect2 Button::text_rect() const {
    if (block_.text.empty()) return {};
    const Rect2 c = style(look()).content_rect({{0, 0}, size()});
    Vec2 t = block_.measure(*this, 0);
    if (clip_) t.x = std::min(t.x, c.size.x);
    Vec2 pos = c.pos;
    if (block_.h_align == TextAlign::Center) pos.x += (c.size.x - t.x) / 2;
    else if (block_.h_align == TextAlign::Right) pos.x += c.size.x - t.x;
    if (block_.v_align == VAlign::Center) pos.y += (c.size.y - t.y) / 2;
    else if (block_.v_align == VAlign::Bottom) pos.y += c.size.y - t.y;
    return {pos, t};
}

void Button::_draw_key_hint(Canvas& canvas) const {
    const Rect2 r = key_hint_rect();
    canvas.draw_style(hint_style, r);
    hint_.draw(canvas, *this, r, hint_color);
}

void Button::set_disabled(bool d) {
    if (d != disabled_) queue_redraw();
    disabled_ = d;
    // Ends a press in progress, so its release emits nothing even if the button is enabled again
    // before then.
    if (d) down_ = false;
}

void Button::activate() {
    if (disabled_) {
        press_refused.emit();   // may free this button: nothing after it
        return;
    }
    // Taken before the signal, as the button may be gone afterwards. expired() has to be tested
    // first: disabled_ is a member and can only be read while the button lives.
    std::weak_ptr<void> alive = life();
    pressed_down.emit();   // may disable or free this button
    if (!alive.expired() && !disabled_) pressed.emit();
}

ButtonLook Button::look() const { return button_look(disabled_, down_, inside_, is_hovered()); }

Vec2 Button::content_minimum_size() const {
    Vec2 t = block_.text.empty() ? Vec2{} : block_.measure(*this, 0);
    // Clipped text asks for no width, so the button may become narrower than its text. The margins
    // are those of the Normal look, which keeps the minimum size from changing with hover or
    // press.
    if (clip_) t.x = 0;
    return t + style(ButtonLook::Normal).margin_size();
}

void Button::draw(Canvas& canvas) {
    ButtonLook l = look();
    const StyleBox& s = style(l);
    Rect2 r{{0, 0}, size()};
    if (!flat_) canvas.draw_style(s, r);
    if (!block_.text.empty()) {
        Rect2 content = s.content_rect(r);
        if (clip_) canvas.push_clip(content);
        block_.draw(canvas, *this, content, text_color(l));
        if (clip_) canvas.pop_clip();
    }
}

// over the children too (an ingredient's picture and name are children of its button)
void Button::draw_over(Canvas& canvas) {
    if (!hint_.text.empty()) _draw_key_hint(canvas);
}

bool Button::gui_input(const PointerEvent& ev) {
    bool over = Rect2({0, 0}, size()).contains(ev.position);
    switch (ev.kind) {
    case PointerKind::Press:
        // down_ stays unset here, so the release that follows emits nothing either.
        if (ignores_double_click_ && ev.clicks > 1) return true;
        if (disabled_) {
            press_refused.emit();   // may free this button: nothing after it
            return true;
        }
        down_ = true;
        inside_ = over;
        queue_redraw();
        pressed_down.emit();   // may disable or free this button: nothing after it
        return true;
    case PointerKind::Move:
        if (down_ && inside_ != over) {
            inside_ = over;
            queue_redraw();
        }
        return down_;
    case PointerKind::Release: {
        // Worked out before the flags are cleared, since it depends on them, and they are cleared
        // before the signal because a handler may free the button.
        bool fire = down_ && over && !disabled_;
        down_ = false;
        inside_ = false;
        queue_redraw();
        if (fire) pressed.emit();   // may free this button: nothing after it
        return true;
    }
    case PointerKind::Cancel:
        down_ = false;
        inside_ = false;
        queue_redraw();
        return true;
    case PointerKind::Wheel: return false;
    }
    return false;
}
