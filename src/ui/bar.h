// A flat progress bar with an optional highlighted zone (the heat window, patience).
// Ignores the pointer; its minimum size is zero, the caller sets the size.
// The zone must read without telling green from olive: a green tint, two bright marks
// at its edges drawn over the fill, and a fill that turns brighter with a white edge
// while its end is inside the zone.
#pragma once

#include "engine/color.h"
#include "engine/control.h"
#include "engine/geometry.h"

class Bar final : public Control {
public:
    static constexpr Color OUTLINE_COLOR{0.9f, 0.75f, 0.45f, 0.55f};
    static constexpr float OUTLINE_WIDTH = 2;
    static constexpr Color MARK_COLOR{1, 1, 1, 1};
    static constexpr float MARK_WIDTH = 2;
    static constexpr Color EDGE_COLOR{1, 1, 1, 1};   // the fill's end inside the zone
    static constexpr float EDGE_WIDTH = 2;

    Bar();

    float ratio = 1.0f;                        // filled fraction, 0..1
    Color fill_color = Color::hex("#7FC26B");
    Color bg_color = Color::hex("#241A13");
    Vec2 zone_ratio{-1, -1};                   // (start, end) of the width; start < 0: no zone
    Color zone_color{0.2f, 0.95f, 0.3f, 0.45f};
    Color hot_fill_color = Color::hex("#FFC04D");   // the fill while its end is inside the zone

    void set_ratio(float v);
    void set_zone(float start, float end);
    bool has_zone() const { return zone_ratio.x >= 0 && zone_ratio.y > zone_ratio.x; }
    bool fill_in_zone() const;

    void draw(Canvas& canvas) override;
};
