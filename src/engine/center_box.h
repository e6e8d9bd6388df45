// Keeps each child at its minimum size, centred.
#pragma once

#include "engine/control.h"

class CenterBox : public Control {
public:
    CenterBox();
    Vec2 content_minimum_size() const override;
    void layout_children() override;
};
