#include "ui/bar.h"

#include <algorithm>

#include "engine/canvas.h"

Bar::Bar() { set_mouse_filter(MouseFilter::Ignore); }

void Bar::set_ratio(float v) { ratio = std::clamp(v, 0.0f, 1.0f); }

void Bar::set_zone(float start, float end) { zone_ratio = {start, end}; }

void Bar::draw(Canvas& canvas) {
    const float w = size().x, h = size().y;
    canvas.fill_rect({0, 0, w, h}, bg_color);
    // ratio is a public field, so it is limited here too.
    canvas.fill_rect({0, 0, w * std::clamp(ratio, 0.0f, 1.0f), h}, fill_color);
    if (has_zone()) {
        float x0 = w * zone_ratio.x, x1 = w * zone_ratio.y;
        canvas.fill_rect({x0, 0, x1 - x0, h}, zone_color);
    }
    canvas.outline_rect({0, 0, w, h}, OUTLINE_COLOR, OUTLINE_WIDTH);
}
