// A vertical scroll area. Its content is as wide as the area and at least as tall;
// the mouse wheel and a drag (mouse or finger) scroll it, clamped to the content.
// A drag begins only past a small dead zone, so a tap on a button inside still
// presses the button. It never scrolls horizontally, and it clips its content.
// While the content is taller than the area, a thin thumb at the right edge shows that
// there is more and where the view is.
#pragma once

#include "engine/color.h"
#include "engine/control.h"

class ScrollBox : public Control {
public:
    static constexpr float WHEEL_STEP = 48;   // pixels per wheel notch
    static constexpr float DEAD_ZONE = 10;    // pixels a press must travel to become a drag
    static constexpr float THUMB_WIDTH = 4;
    static constexpr float THUMB_INSET = 2;   // from the right edge
    static constexpr float THUMB_MIN = 16;    // the shortest thumb, however long the content
    Color thumb_color{0.94f, 0.75f, 0.38f, 0.7f};

    ScrollBox();

    float scroll() const { return scroll_; }
    void set_scroll(float y);
    float max_scroll() const;
    bool dragging() const { return dragging_; }

    // The thumb's rectangle in the area's coordinates; empty when nothing scrolls.
    Rect2 thumb_rect() const;

    Vec2 content_minimum_size() const override;
    void draw_over(Canvas& canvas) override;
    void layout_children() override;
    bool gui_input(const PointerEvent& ev) override;
    bool intercepts_drag() const override { return true; }
    void drag_observe(const PointerEvent& ev) override;
    bool drag_take_over(const PointerEvent& ev) override;

private:
    float _content_height() const;

    float scroll_ = 0;
    bool tracking_ = false;
    bool dragging_ = false;
    float start_y_ = 0;
    float start_scroll_ = 0;
};
