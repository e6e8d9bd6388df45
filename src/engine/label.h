// A text label: colour, alignment both ways, wrapping by the Unicode rules, shadow,
// outline and clipping; its minimum size comes from the text. Ignores the pointer.
#pragma once

#include <string>

#include "engine/control.h"
#include "engine/text_block.h"

class Label : public Control {
public:
    explicit Label(std::string text = {});

    const std::string& text() const { return block_.text; }
    void set_text(std::string t) {
        t = TextBlock::capped(std::move(t));
        if (t == block_.text) return;
        block_.text = std::move(t);
        queue_redraw();
    }
    int font_size() const { return block_.font_size; }
    void set_font_size(int px) { block_.font_size = px; queue_redraw(); }
    void set_font(std::shared_ptr<Font> f) { block_.font = std::move(f); queue_redraw(); }
    Color color() const { return color_; }
    void set_color(Color c) {
        if (!(c == color_)) queue_redraw();
        color_ = c;
    }

    void set_h_align(TextAlign a) { block_.h_align = a; queue_redraw(); }
    TextAlign h_align() const { return block_.h_align; }
    void set_v_align(VAlign a) { block_.v_align = a; queue_redraw(); }
    VAlign v_align() const { return block_.v_align; }
    // Wraps at the label's width; the minimum width is then the custom one only.
    void set_autowrap(bool on) { block_.autowrap = on; queue_redraw(); }
    bool autowrap() const { return block_.autowrap; }
    // Text beyond the rectangle is cut off; the minimum width is then the custom one.
    void set_clip_text(bool on) { clip_ = on; queue_redraw(); }
    bool clip_text() const { return clip_; }

    void set_shadow(Color c, Vec2 offset = {1, 1}, int outline = 0);
    void set_outline(int px, Color c);

    // The text's own size at the current width (outline included).
    Vec2 text_size() const;

    Vec2 content_minimum_size() const override;
    void draw(Canvas& canvas) override;

protected:
    void resized(Vec2 old_size) override;

private:
    float _wrap_width() const;

    TextBlock block_;
    Color color_;
    bool clip_ = false;
};
