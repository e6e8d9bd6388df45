// A vertical scroll area. Its content is as wide as the area and at least as tall;
// the mouse wheel and a drag (mouse or finger) scroll it, clamped to the content.
// A drag begins only past a small dead zone, so a tap on a button inside still
// presses the button. It never scrolls horizontally, and it clips its content.
#pragma once

#include "engine/control.h"

class ScrollBox : public Control {
public:
    static constexpr float WHEEL_STEP = 48;   // pixels per wheel notch
    static constexpr float DEAD_ZONE = 10;    // pixels a press must travel to become a drag

    ScrollBox();

    float scroll() const { return scroll_; }
    void set_scroll(float y);
    float max_scroll() const;
    bool dragging() const { return dragging_; }

    Vec2 content_minimum_size() const override;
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
