// The triangles and rectangles of a flat frame, in SDL's own vertex types: for the
// canvas's sources only, so the frame's description stays free of SDL.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/style_box.h"

// A frame of the given size at the origin: its straight parts as rectangles (plain
// fills, fast on every renderer) and only the corners as triangles: a fan for the
// fill, a ring for the border, and an outer ring `feather` wide fading to alpha 0
// (SDL_RenderGeometry has no anti-aliasing otherwise). The pieces do not overlap, so
// translucent colours stay even.
struct StyleGeometry {
    std::vector<SDL_FRect> fill_rects;
    std::vector<SDL_FRect> border_rects;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};
StyleGeometry build_style_geometry(const StyleBox& style, Vec2 size, float feather);
