/*
 * Turns a StyleBox into something drawable in two independent ways. build_style_geometry cuts the
 * frame into rectangles and corner triangles for a renderer, while paint_style_pixels computes
 * each pixel's colour from its distance to the rounded edges. Both limit radii and border to half
 * the shorter side and count a border only when it has width and alpha, so a change to these rules
 * belongs in both.
 */
#include "engine/style_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

SDL_Vertex vertex(Vec2 p, Color c, float alpha_scale = 1.0f) {
    SDL_Color sc = c.with_alpha(c.a * alpha_scale).to_sdl();
    return SDL_Vertex{{p.x, p.y}, sc, {0, 0}};
}

void add_rect(std::vector<SDL_FRect>& out, float x, float y, float w, float h) {
    // Callers pass differences that can reach zero or less, such as the middle of a frame whose
    // corners meet; those pieces are dropped here.
    if (w > 0 && h > 0) out.push_back({x, y, w, h});
}

// Quads between two polylines of equal length, outer[i] paired with inner[i].
void strip(const std::vector<Vec2>& outer, Color co, float ao, const std::vector<Vec2>& inner, Color ci, float ai,
           StyleGeometry& g) {
    // Indices count from the start of the whole vertex list, so the number of vertices already
    // there is the offset for this strip.
    int base = static_cast<int>(g.vertices.size());
    for (std::size_t i = 0; i < outer.size(); ++i) {
        g.vertices.push_back(vertex(outer[i], co, ao));
        g.vertices.push_back(vertex(inner[i], ci, ai));
    }
    for (int i = 0; i + 1 < static_cast<int>(outer.size()); ++i) {
        // Outer and inner points alternate, so pair i sits at base + 2i and base + 2i + 1; each
        // quad becomes two triangles sharing the diagonal from o0 to i1.
        int o0 = base + 2 * i, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
        g.indices.insert(g.indices.end(), {o0, o1, i1, o0, i1, i0});
    }
}

}  // namespace

StyleGeometry build_style_geometry(const StyleBox& style, Vec2 size, float feather) {
    StyleGeometry g;
    const float w = size.x, h = size.y;
    if (w <= 0 || h <= 0) return g;
    // Half the shorter side is the most a corner or border may take, so opposite ones meet but
    // never cross: radius 999 on a 100 x 40 frame becomes 20.
    const float limit = std::min(w, h) / 2;
    const bool has_border = style.border_width > 0 && style.border.a > 0;
    const bool has_fill = style.bg.a > 0;
    const float b = has_border ? std::clamp(style.border_width, 0.0f, limit) : 0.0f;
    std::array<float, 4> r{}, k{};
    float max_r = 0;
    for (int c = 0; c < 4; ++c) {
        r[c] = std::clamp(style.radius[c], 0.0f, limit);
        // A border thicker than the radius still needs a corner as large as itself: radius 3 with
        // border 5 gives a square of side 5.
        k[c] = std::max(r[c], b);   // side of the corner square
        max_r = std::max(max_r, r[c]);
    }
    // All four corners share the count taken from the largest radius: 8 gives 4 segments, 40 gives
    // the cap of 16, and 0 still gives 1.
    const int segs = std::clamp(static_cast<int>(std::ceil(max_r * 0.5f)), 1, 16);
    enum { TL, TR, BR, BL };

    if (has_border) {
        // The straight border pieces stop at the corner squares, which the triangle strips below
        // cover; overlap would darken a translucent border.
        add_rect(g.border_rects, k[TL], 0, w - k[TL] - k[TR], b);
        add_rect(g.border_rects, k[BL], h - b, w - k[BL] - k[BR], b);
        add_rect(g.border_rects, 0, k[TL], b, h - k[TL] - k[BL]);
        add_rect(g.border_rects, w - b, k[TR], b, h - k[TR] - k[BR]);
    }
    if (has_fill) {
        // The taller corner on each side sets the height of the top and bottom bands. For 100 x 40
        // with radius 8 and border 2, the middle is 96 x 24 at (2, 8) and the top band 84 x 6 at
        // (8, 2).
        float kt = std::max(k[TL], k[TR]), kb = std::max(k[BL], k[BR]);
        add_rect(g.fill_rects, b, kt, w - 2 * b, h - kt - kb);
        add_rect(g.fill_rects, k[TL], b, w - k[TL] - k[TR], kt - b);
        add_rect(g.fill_rects, k[BL], h - kb, w - k[BL] - k[BR], kb - b);
        // below (above) a smaller corner, down to the taller neighbour's corner
        add_rect(g.fill_rects, b, k[TL], k[TL] - b, kt - k[TL]);
        add_rect(g.fill_rects, w - k[TR], k[TR], k[TR] - b, kt - k[TR]);
        add_rect(g.fill_rects, b, h - kb, k[BL] - b, kb - k[BL]);
        add_rect(g.fill_rects, w - k[BR], h - kb, k[BR] - b, kb - k[BR]);
    }

    // Each corner is drawn in its own frame: origin at the frame's corner, axes pointing inwards.
    const Vec2 origin[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // Multiplying by these signs mirrors the top-left corner into the other three, so the shapes
    // below are written once.
    const Vec2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const float pi = std::numbers::pi_v<float>;
    std::vector<Vec2> outer, inner, fringe;
    for (int c = 0; c < 4; ++c) {
        auto at = [&](float x, float y) { return origin[c] + Vec2{x, y} * inward[c]; };
        auto arc = [&](Vec2 centre, float radius, std::vector<Vec2>& out) {
            for (int i = 0; i <= segs; ++i) {
                // The angle runs from pi to 1.5 pi; with y pointing down, that goes from the left
                // side of the circle to its top.
                float a = pi + 0.5f * pi * static_cast<float>(i) / static_cast<float>(segs);
                out.push_back(at(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius));
            }
        };
        const float kc = k[c], rc = r[c];
        inner.clear();
        // The extra points at both ends give inner as many points as outer, segs + 3, which strip
        // needs. The fan skips them, since its arc already ends there.
        inner.push_back(at(b, kc));
        arc({kc, kc}, kc - b, inner);
        inner.push_back(at(kc, b));
        if (has_fill && kc - b > 0) {
            int centre = static_cast<int>(g.vertices.size());
            g.vertices.push_back(vertex(at(kc, kc), style.bg));
            for (std::size_t i = 1; i + 1 < inner.size(); ++i) g.vertices.push_back(vertex(inner[i], style.bg));
            for (int i = 0; i < segs; ++i) g.indices.insert(g.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
        }
        if (has_border) {
            outer.clear();
            // When the border is thicker than the radius, kc exceeds rc, and these end points
            // extend the ring along the straight edges to the full corner square.
            outer.push_back(at(0, kc));
            arc({rc, rc}, rc, outer);
            outer.push_back(at(kc, 0));
            strip(outer, style.border, 1, inner, style.border, 1, g);
        }
        // Square corners keep hard edges; rounded ones get a soft outer pixel.
        Color edge = has_border ? style.border : style.bg;
        if (rc > 0 && feather > 0 && (has_border || has_fill)) {
            outer.clear();
            fringe.clear();
            arc({rc, rc}, rc, outer);
            arc({rc, rc}, rc + feather, fringe);
            // The fringe lies outside the frame, up to feather pixels beyond it, and fades from
            // the edge colour to alpha 0.
            strip(fringe, edge, 0, outer, edge, 1, g);
        }
    }
    return g;
}

namespace {

// Signed distance from a point to a box [0,w] x [0,h] with rounded corners (negative
// inside); each quadrant uses its own corner's radius.
float box_distance(float x, float y, float w, float h, const std::array<float, 4>& r) {
    bool left = x < w / 2, top = y < h / 2;
    float rad = top ? (left ? r[0] : r[1]) : (left ? r[3] : r[2]);
    // Measured from the nearest edges, so one formula serves all four corners. With radius 8 in a
    // 40 x 40 box, (0.5, 20) gives 7.5 - 8 = -0.5, and (0.5, 0.5) gives about 10.6 - 8 = 2.6,
    // which is outside.
    float cx = left ? x : w - x, cy = top ? y : h - y;   // in the corner's own frame
    float qx = rad - cx, qy = rad - cy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - rad;
}

std::uint32_t pack(float r, float g, float b, float a) {
    // Adding 0.5 before the cut to a whole number rounds to nearest: 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

}  // namespace

void paint_style_pixels(const StyleBox& style, int w, int h, std::uint32_t* pixels, int pitch) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float limit = std::min(fw, fh) / 2;
    const bool has_border = style.border_width > 0 && style.border.a > 0;
    const float b = has_border ? std::clamp(style.border_width, 0.0f, limit) : 0.0f;
    std::array<float, 4> r{}, ri{};
    float max_r = 0;
    for (int c = 0; c < 4; ++c) {
        r[c] = std::clamp(style.radius[c], 0.0f, limit);
        // The inner edge is concentric with the outer one, so its radius shrinks by the border: 8
        // with border 2 leaves 6, and it stops at 0.
        ri[c] = std::max(0.0f, r[c] - b);
        max_r = std::max(max_r, r[c]);
    }
    const Color f = style.bg, e = style.border;
    const std::uint32_t solid_fill = pack(f.r, f.g, f.b, f.a);
    // Rows and columns this far from every edge see the fill only; the rows between
    // the corners are all alike, and so is the middle of each row above and below them.
    const int margin = static_cast<int>(std::ceil(std::max(max_r, b))) + 1;
    auto pixel = [&](int x, int y) -> std::uint32_t {
        float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // Coverage falls from 1 to 0 over one pixel across the edge: a pixel centre exactly on it
        // gets 0.5.
        float outer = std::clamp(0.5f - box_distance(px, py, fw, fh, r), 0.0f, 1.0f);
        float inner = has_border ? std::clamp(0.5f - box_distance(px - b, py - b, fw - 2 * b, fh - 2 * b, ri), 0.0f, 1.0f)
                                 : outer;
        inner = std::min(inner, outer);
        // fill over the inner part, border over the ring: disjoint, so they add up
        float af = inner * f.a, ab = (outer - inner) * e.a, a = af + ab;
        if (a <= 0) return 0;
        // Dividing by the total alpha gives straight, not premultiplied, colour; the return above
        // keeps a zero alpha out of the division.
        return pack((f.r * af + e.r * ab) / a, (f.g * af + e.g * ab) / a, (f.b * af + e.b * ab) / a, a);
    };
    // The pitch here counts pixels, not bytes, as the pointer steps by whole 32-bit values.
    const std::uint32_t* first_inner = pixels + static_cast<std::ptrdiff_t>(margin) * pitch;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        const bool inner_row = y >= margin && y < h - margin;
        // Rows run top down, so row margin is complete before it is copied. With margin 9 and
        // height 40, row 9 is computed and rows 10 to 30 are copies.
        if (inner_row && y > margin) {
            std::memcpy(row, first_inner, static_cast<std::size_t>(w) * sizeof(std::uint32_t));
            continue;
        }
        for (int x = 0; x < w; ++x) {
            if (x == margin && x < w - margin) {
                std::fill(row + x, row + (w - margin), inner_row ? solid_fill : pixel(x, y));
                // The loop's ++x then lands on the first column of the right margin: for width 100
                // and margin 9, x becomes 90, then 91.
                x = w - margin - 1;
                continue;
            }
            row[x] = pixel(x, y);
        }
    }
}
