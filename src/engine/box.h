// A row (HBox) or column (VBox): children one after another with a separation; the
// ones that expand share the room left over by their stretch ratios, the others keep
// their minimum size; without expanders the alignment places the group.
#pragma once

#include "engine/control.h"

enum class BoxAlign { Begin, Center, End };

class Box : public Control {
public:
    explicit Box(bool vertical);

    bool vertical() const { return vertical_; }
    float separation() const { return separation_; }
    void set_separation(float px) { separation_ = px; }
    BoxAlign alignment() const { return align_; }
    void set_alignment(BoxAlign a) { align_ = a; }

    Vec2 content_minimum_size() const override;
    void layout_children() override;

private:
    bool vertical_;
    float separation_ = 4;
    BoxAlign align_ = BoxAlign::Begin;
};

class VBox final : public Box {
public:
    VBox() : Box(true) {}
};

class HBox final : public Box {
public:
    HBox() : Box(false) {}
};
