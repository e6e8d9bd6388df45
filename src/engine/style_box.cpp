#include "engine/style_box.h"

#include <algorithm>
#include <cmath>
#include <numbers>

StyleBox StyleBox::flat(Color bg, float radius, float border_width, Color border) {
    StyleBox s;
    s.bg = bg;
    s.set_radius(radius);
    s.border_width = border_width;
    s.border = border;
    return s;
}

StyleBox& StyleBox::set_radius(float r) {
    radius = {r, r, r, r};
    return *this;
}

StyleBox& StyleBox::set_margins(float left, float top, float right, float bottom) {
    margin_left = left, margin_top = top, margin_right = right, margin_bottom = bottom;
    return *this;
}

namespace {

// The frame's outline moved inwards by d (outwards when d < 0): every corner gives
// segs + 1 points, so outlines at different insets pair up point by point.
void contour(Vec2 size, const std::array<float, 4>& r, float d, int segs, std::vector<Vec2>& out) {
    out.clear();
    const float pi = std::numbers::pi_v<float>;
    // corner: the square corner's position and the direction towards the inside
    const Vec2 corner[4] = {{0, 0}, {size.x, 0}, {size.x, size.y}, {0, size.y}};
    const Vec2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const float start[4] = {pi, 1.5f * pi, 0, 0.5f * pi};
    for (int c = 0; c < 4; ++c) {
        float k = std::max(r[c], d);
        Vec2 centre = corner[c] + inward[c] * k;
        float rad = k - d;
        for (int i = 0; i <= segs; ++i) {
            float a = start[c] + 0.5f * pi * static_cast<float>(i) / static_cast<float>(segs);
            out.push_back({centre.x + std::cos(a) * rad, centre.y + std::sin(a) * rad});
        }
    }
}

SDL_Vertex vertex(Vec2 p, Color c, float alpha_scale = 1.0f) {
    SDL_Color sc = c.with_alpha(c.a * alpha_scale).to_sdl();
    return SDL_Vertex{{p.x, p.y}, sc, {0, 0}};
}

void ring(const std::vector<Vec2>& outer, Color co, float ao, const std::vector<Vec2>& inner, Color ci, float ai,
          StyleGeometry& g) {
    int base = static_cast<int>(g.vertices.size());
    int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i) {
        g.vertices.push_back(vertex(outer[i], co, ao));
        g.vertices.push_back(vertex(inner[i], ci, ai));
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        int o0 = base + 2 * i, i0 = o0 + 1, o1 = base + 2 * j, i1 = o1 + 1;
        g.indices.insert(g.indices.end(), {o0, o1, i1, o0, i1, i0});
    }
}

}  // namespace

StyleGeometry build_style_geometry(const StyleBox& style, Vec2 size, float feather) {
    StyleGeometry g;
    if (size.x <= 0 || size.y <= 0) return g;
    float limit = std::min(size.x, size.y) / 2;
    std::array<float, 4> r{};
    float max_r = 0;
    for (int i = 0; i < 4; ++i) {
        r[i] = std::clamp(style.radius[i], 0.0f, limit);
        max_r = std::max(max_r, r[i]);
    }
    float bw = std::clamp(style.border_width, 0.0f, limit);
    int segs = std::clamp(static_cast<int>(std::ceil(max_r * 0.5f)), 1, 16);

    std::vector<Vec2> outer, inner;
    contour(size, r, 0, segs, outer);
    bool has_border = bw > 0 && style.border.a > 0;
    if (has_border) contour(size, r, bw, segs, inner);
    const std::vector<Vec2>& fill_edge = has_border ? inner : outer;

    if (style.bg.a > 0) {
        int centre = static_cast<int>(g.vertices.size());
        g.vertices.push_back(vertex({size.x / 2, size.y / 2}, style.bg));
        int n = static_cast<int>(fill_edge.size());
        for (const Vec2& p : fill_edge) g.vertices.push_back(vertex(p, style.bg));
        for (int i = 0; i < n; ++i) g.indices.insert(g.indices.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % n});
    }
    if (has_border) ring(outer, style.border, 1, inner, style.border, 1, g);
    // Square frames keep hard edges; rounded ones get a soft outer pixel.
    if (max_r > 0 && feather > 0) {
        Color edge = has_border ? style.border : style.bg;
        if (edge.a > 0) {
            std::vector<Vec2> fringe;
            contour(size, r, -feather, segs, fringe);
            ring(fringe, edge, 0, outer, edge, 1, g);
        }
    }
    return g;
}
