// A rectangle of one colour (backgrounds, rules, dimming layers).
#pragma once

#include "engine/control.h"

class ColorRect : public Control {
public:
    explicit ColorRect(Color c = {}) : color_(c) {}
    Color color() const { return color_; }
    void set_color(Color c) {
        if (!(c == color_)) queue_redraw();
        color_ = c;
    }
    void draw(Canvas& canvas) override;

private:
    Color color_;
};

