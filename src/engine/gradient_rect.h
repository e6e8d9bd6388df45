// A rectangle shading from one colour at its top to another at its bottom (the dark
// fade behind story text). Ignores the pointer.
#pragma once

#include "engine/control.h"

class GradientRect : public Control {
public:
    GradientRect(Color top, Color bottom) : top_(top), bottom_(bottom) { set_mouse_filter(MouseFilter::Ignore); }
    void set_colors(Color top, Color bottom) {
        top_ = top, bottom_ = bottom;
        queue_redraw();
    }
    Color top() const { return top_; }
    Color bottom() const { return bottom_; }
    void draw(Canvas& canvas) override;

private:
    Color top_, bottom_;
};
