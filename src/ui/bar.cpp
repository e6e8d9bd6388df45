/*
 * Paints the bar in layers, each covering the ones before, and picks the fill's colour by whether
 * its end lies in the zone.
 */
#include "ui/bar.h"

#include <algorithm>

#include "engine/canvas.h"

Bar::Bar() { set_mouse_filter(MouseFilter::Ignore); }

void Bar::set_ratio(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v != ratio) queue_redraw();
    ratio = v;
}

void Bar::set_zone(float start, float end) {
    zone_ratio = {start, end};
    queue_redraw();
}

bool Bar::fill_in_zone() const {
    const float r = std::clamp(ratio, 0.0f, 1.0f);
    // Both borders count as inside, but an empty bar never does, even when the zone starts at 0.
    return has_zone() && r > 0 && r >= zone_ratio.x && r <= zone_ratio.y;
}

void Bar::draw(Canvas& canvas) {
    const float w = size().x, h = size().y;
    canvas.fill_rect({0, 0, w, h}, bg_color);
    // ratio is a public field, so it is limited here too.
    const float fill_w = w * std::clamp(ratio, 0.0f, 1.0f);
    const bool hot = fill_in_zone();
    canvas.fill_rect({0, 0, fill_w, h}, hot ? hot_fill_color : fill_color);
    if (has_zone()) {
        float x0 = w * zone_ratio.x, x1 = w * zone_ratio.y;
        canvas.fill_rect({x0, 0, x1 - x0, h}, zone_color);
        // Just past the zone's start the edge is cut to the part inside: with x0 at 50 and the
        // fill ending at 51, it begins at 50 and is 1 wide.
        if (hot) canvas.fill_rect({std::max(x0, fill_w - EDGE_WIDTH), 0, std::min(EDGE_WIDTH, fill_w - x0), h}, EDGE_COLOR);
        canvas.fill_rect({x0, 0, MARK_WIDTH, h}, MARK_COLOR);
        canvas.fill_rect({x1 - MARK_WIDTH, 0, MARK_WIDTH, h}, MARK_COLOR);
    }
    canvas.outline_rect({0, 0, w, h}, OUTLINE_COLOR, OUTLINE_WIDTH);
}
