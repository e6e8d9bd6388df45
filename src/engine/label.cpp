#include "engine/label.h"

#include "engine/canvas.h"

Label::Label(std::string text) {
    block_.text = TextBlock::capped(std::move(text));
    set_mouse_filter(MouseFilter::Ignore);
}

void Label::set_shadow(Color c, Vec2 offset, int outline) {
    block_.shadow_color = c;
    block_.shadow_offset = offset;
    block_.shadow_outline = outline;
    queue_redraw();
}

void Label::set_outline(int px, Color c) {
    block_.outline = px;
    block_.outline_color = c;
    queue_redraw();
}

float Label::_wrap_width() const {
    if (!block_.autowrap) return 0;
    if (size().x > 0) return size().x;
    return custom_minimum_size().x;
}

Vec2 Label::text_size() const { return block_.measure(*this, _wrap_width()); }

Vec2 Label::content_minimum_size() const {
    // Before a wrapped label has a width its height is that of the unwrapped text, soon
    // replaced by the wrapped one: the lines' widths are not worth measuring for it.
    if (block_.autowrap && _wrap_width() <= 0) {
        Vec2 s{0, block_.unwrapped_height(*this)};
        if (clip_) s.y = static_cast<float>(block_.line_height(*this));
        return s;
    }
    Vec2 s = text_size();
    if (block_.autowrap || clip_) s.x = 0;
    if (clip_) s.y = static_cast<float>(block_.line_height(*this));
    return s;
}

void Label::resized(Vec2 old_size) {
    // A wrapped text's height follows its width, so the containers must look again.
    if (block_.autowrap && old_size.x != size().x) request_relayout();
}

void Label::draw(Canvas& canvas) {
    if (block_.text.empty()) return;
    if (clip_) canvas.push_clip({{0, 0}, size()});
    block_.draw(canvas, *this, {{0, 0}, size()}, color_);
    if (clip_) canvas.pop_clip();
}
