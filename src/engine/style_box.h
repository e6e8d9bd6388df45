// A flat frame: fill, per-corner radius, border and inner content margins.
#pragma once

#include <array>
#include <cstdint>

#include "engine/color.h"
#include "engine/geometry.h"

struct StyleBox {
    Color bg{0, 0, 0, 0};
    std::array<float, 4> radius{0, 0, 0, 0};   // top-left, top-right, bottom-right, bottom-left
    float border_width = 0;
    Color border{0, 0, 0, 0};
    float margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;

    static StyleBox flat(Color bg, float radius = 0, float border_width = 0, Color border = {0, 0, 0, 0});
    StyleBox& set_radius(float r);
    StyleBox& set_margins(float left, float top, float right, float bottom);

    Rect2 content_rect(const Rect2& r) const {
        return {r.pos.x + margin_left, r.pos.y + margin_top, std::max(0.0f, r.size.x - margin_left - margin_right),
                std::max(0.0f, r.size.y - margin_top - margin_bottom)};
    }
    Vec2 margin_size() const { return {margin_left + margin_right, margin_top + margin_bottom}; }
    bool draws_nothing() const { return bg.a <= 0 && (border_width <= 0 || border.a <= 0); }
    bool operator==(const StyleBox&) const = default;
};

// The same frame as pixels of w x h (ARGB8888, straight alpha), each pixel coloured by
// how much of it the fill and the border cover: exact, anti-aliased corners, for
// renderers whose own triangles are slow or drop pixels (the software one).
void paint_style_pixels(const StyleBox& style, int w, int h, std::uint32_t* pixels, int pitch_pixels);
