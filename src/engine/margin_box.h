// Fits its children inside margins.
#pragma once

#include "engine/control.h"

// The four margins add to the minimum size and shrink the area for unanchored children; anchored
// ones ignore them.
class MarginBox : public Control {
public:
    MarginBox(float left = 0, float top = 0, float right = 0, float bottom = 0);
    void set_margins(float left, float top, float right, float bottom);
    Vec2 content_minimum_size() const override;
    void layout_children() override;

private:
    float l_, t_, r_, b_;
};
