// Food: ingredient icons (18 x 18) and dish icons (36 x 36), seen slightly from above.
// Known ids get their own drawing; others a generic one from their category or cooking
// method and their ingredients' colours, so new content still gets a fitting picture.
#include <cmath>
#include <functional>
#include <map>

#include "gen_sprites.h"

namespace sprites {

using namespace px;

namespace {

// Turns one ingredient or dish into a finished icon: the id is looked up in a table of painters, a
// generic painter steps in when it isn't there, and an outline goes on last. Painters build shapes
// as masks, combine them with |, & and -, and lay them down from back to front, so the order of
// calls decides what covers what. Dish painters first paint a vessel, then put food inside the
// mask it returns or on a mound. Dishes also share one random generator per picture, seeded from
// the dish id, so each extra or missing draw shifts everything scattered after it.
constexpr Rgba PORCELAIN = rgb(0xF4, 0xEF, 0xE4);
constexpr Rgba GLAZE_BLUE = rgb(0x4E, 0x7C, 0xB0);
constexpr Rgba LEAF = rgb(0x5E, 0xA8, 0x3E);
constexpr Rgba LEAF_DARK = rgb(0x3F, 0x7A, 0x2A);
constexpr Rgba BAMBOO = rgb(0xD9, 0xB2, 0x6A);
constexpr Rgba SCALLION = rgb(0x6B, 0xBF, 0x47);
constexpr Rgba CHILI = rgb(0xD4, 0x24, 0x1C);
constexpr Rgba EGG = rgb(0xF5, 0xD3, 0x5A);
constexpr Rgba RICE = rgb(0xF7, 0xF3, 0xE8);
constexpr Rgba SAUCE = rgb(0x8E, 0x3A, 0x1E);
constexpr Rgba RED_OIL = rgb(0xC8, 0x34, 0x1E);
constexpr Rgba SESAME = rgb(0xF2, 0xE8, 0xD0);

// A small piece of food: a flat block for tiny bits, light top-left and dark bottom for bigger ones.
void bit(Pic& p, int x, int y, int w, int h, Rgba c) {
    p.fill(p.rect(x, y, w, h), c);
    // A 3 by 1 chili strip stays flat: its bottom row is its only row, so the shadow would cover
    // the whole piece.
    if (w >= 2 && h >= 2) {
        p.fill(p.rect(x, y + h - 1, w, 1), darker(c, 0.22));
        p.set(x, y, lighter(c, 0.3));
    }
}

// Radii below 1.6 get one flat colour, as there are too few pixels for light and shadow. The two
// bone ends of the chicken icon show both cases: radius 1.6 is shaded, 1.5 is flat.
void blob(Pic& p, double cx, double cy, double r, Rgba c) {
    Mask m = p.circle(cx, cy, r);
    if (r >= 1.6)
        p.shade(m, c, 0.25, 0.22);
    else
        p.fill(m, c);
}

// Picks n points inside area and calls place on each.
void scatter(Rng& rng, const Mask& area, int n, const std::function<void(int, int)>& place) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < area.h(); ++y)
        for (int x = 0; x < area.w(); ++x)
            if (area.at(x, y)) cells.emplace_back(x, y);
    // Without this an empty area would ask for an index between 0 and -1. It also means an empty
    // area uses up no random numbers.
    if (cells.empty()) return;
    for (int i = 0; i < n; ++i) {
        auto [x, y] = cells[static_cast<std::size_t>(rng.range(0, static_cast<int>(cells.size()) - 1))];
        place(x, y);
    }
}

// The picked cell is the top-left corner of the speck, so a 2 by 1 speck can stick out of area by
// one pixel on the right.
void speckle(Pic& p, Rng& rng, const Mask& area, int n, Rgba c, int w = 1, int h = 1) {
    scatter(rng, area, n, [&](int x, int y) { p.fill(p.rect(x, y, w, h), c); });
}

// Unlike speckle, this centres the piece on the picked cell: a 3 by 2 piece at x 10, y 10 covers
// columns 9 to 11 and rows 9 and 10. Pieces aren't clipped, so food at the rim of a mound can hang
// over it by a pixel or two.
void chunks(Pic& p, Rng& rng, const Mask& area, int n, Rgba c, int w = 3, int h = 2) {
    scatter(rng, area, n, [&](int x, int y) { bit(p, x - w / 2, y - h / 2, w, h, c); });
}

// ---------------------------------------------------------------- ingredients (18 x 18)

using IngPainter = std::function<void(Pic&, Rgba)>;

void leaf(Pic& p, double x, double y, double rx, double ry, Rgba c) { p.shade(p.ellipse(x, y, rx, ry), c, 0.2, 0.2); }

void bottle(Pic& p, Rgba liquid, Rgba label, bool squat = false) {
    // Both heights stand on the same ground. The tall bottle's body starts at row 8 and is 17 - 3
    // - 5 = 9 high, the squat one's starts at row 11 and is 6 high, so both end at row 16. The
    // neck, cap, label and gleam are placed from top as well and move with it.
    int top = squat ? 6 : 3;
    p.shade(p.round_rect(5, top + 5, 8, 17 - top - 5, 2), liquid, 0.2, 0.25);
    p.shade(p.rect(7, top + 1, 4, 5), liquid, 0.15, 0.2);
    p.fill(p.rect(7, top, 4, 2), rgb(0xC8, 0x3A, 0x2A));
    p.fill(p.rect(5, top + 8, 8, 4), label);
    p.fill(p.rect(7, top + 9, 4, 2), darker(label, 0.3));
    p.fill(p.rect(6, top + 6, 1, 3), rgb(0xFF, 0xFF, 0xFF, 120));
}

void jar(Pic& p, Rgba content, Rgba lid) {
    p.shade(p.round_rect(3, 6, 12, 11, 3), content, 0.25, 0.25);
    p.shade(p.rect(4, 3, 10, 4), lid, 0.2, 0.25);
    p.fill(p.rect(5, 10, 8, 4), CREAM);
    p.fill(p.rect(7, 11, 4, 2), lid);
}

// The positions run from the bottom row up, four, three, then two, so each row overlaps the one
// below and a smaller n takes away the top first. The drawn radius is r + 0.6: the default gives
// 1.9, enough for blob to shade it.
void pile(Pic& p, Rgba c, double r = 1.3, int n = 9) {
    const double pos[][2] = {{5, 13}, {8, 13}, {11, 13}, {14, 13}, {6.5, 10.5}, {9.5, 10.5}, {12.5, 10.5}, {8, 8}, {11, 8}};
    // The second test keeps the index inside the nine positions when a caller asks for more.
    for (int i = 0; i < n && i < 9; ++i) blob(p, pos[i][0] + 0.5, pos[i][1] + 0.5, r + 0.6, c);
}

void small_bowl(Pic& p, Rgba content) {
    p.shade(p.ellipse(9, 9, 7.5, 3.5), content, 0.3, 0.1);
    // Body and content share a centre and a width. Cutting rows 0 to 8 off the body leaves its
    // lower half, which then hides the front of the content, so the food seems to sit inside the
    // bowl. Painting the content after the body would make it spill over the front.
    Mask body = p.ellipse(9, 9, 7.5, 7) - p.rect(0, 0, 18, 9);
    p.shade(body, PORCELAIN, 0.2, 0.25);
    // Clipping to the body lets the band follow the curve of the bowl instead of ending in square
    // corners.
    p.fill(p.rect(2, 11, 14, 1) & body, GLAZE_BLUE);
}

void sack(Pic& p, Rgba grain) {
    p.shade(p.poly({{4, 6}, {14, 6}, {16, 16}, {2, 16}}), rgb(0xD8, 0xC0, 0x90), 0.2, 0.25);
    p.fill(p.rect(5, 4, 8, 3), rgb(0xC8, 0xAE, 0x7E));
    // The grain comes after the collar, so it looks heaped in the open mouth.
    p.shade(p.ellipse(9, 6, 5, 2), grain, 0.3, 0.1);
    p.fill(p.rect(6, 10, 6, 3), rgb(0xB8, 0x5A, 0x3A));
}

// Built once, on the first call, and shared by later ones. Each painter gets the colour from the
// ingredient's data record and derives lights and darks from it, so a new colour in the data
// recolours the icon without a change here. Coordinates are fixed for the 18 x 18 canvas, and
// draw_ingredient adds the outline, so painters shouldn't. A new id needs only an entry; without
// one it gets the generic picture.
const std::map<std::string, IngPainter>& ingredient_painters() {
    static const std::map<std::string, IngPainter> table = {
        {"rice", [](Pic& p, Rgba c) {
             small_bowl(p, c);
             for (int i = 0; i < 5; ++i) p.set(4 + i * 2, 8 + (i % 2), darker(c, 0.12));
             p.shade(p.ellipse(9, 7.5, 5.5, 3), c, 0.3, 0.15);
         }},
        {"noodles", [](Pic& p, Rgba c) {
             // a bundle of dried noodles, tied in the middle
             for (int y = 6; y < 13; ++y) {
                 // The first and last rows are one pixel shorter at each end, columns 3 to 14
                 // instead of 2 to 15, which rounds the corners of the bundle.
                 int inset = (y == 6 || y == 12) ? 1 : 0;
                 for (int x = 2 + inset; x < 16 - inset; ++x) p.set(x, y, y % 2 ? c : darker(c, 0.14));
             }
             // Loose ends on the left: rows 6 and 10 get a pixel at x 2, rows 8 and 12 one at x 1,
             // so the edge looks ragged.
             for (int y = 6; y < 13; y += 2) p.set(1 + (y / 2) % 2, y, c);
             p.fill(p.rect(7, 5, 4, 9), rgb(0xD9, 0x53, 0x4F));
             p.fill(p.rect(7, 5, 4, 1), lighter(rgb(0xD9, 0x53, 0x4F), 0.3));
         }},
        {"flour", [](Pic& p, Rgba c) {
             p.shade(p.poly({{4, 5}, {14, 5}, {15, 16}, {3, 16}}), rgb(0xE8, 0xDC, 0xC0), 0.2, 0.25);
             p.fill(p.poly({{4, 5}, {6, 2}, {8, 5}, {10, 2}, {12, 5}, {14, 2}, {14, 5}}), rgb(0xE8, 0xDC, 0xC0));
             p.fill(p.rect(5, 9, 8, 4), rgb(0x6F, 0xA8, 0xC8));
             p.shade(p.ellipse(9, 4, 3.5, 2), c, 0.1, 0.1);
         }},
        {"congee_rice", [](Pic& p, Rgba c) { sack(p, c); }},
        {"glutinous_rice", [](Pic& p, Rgba c) {
             // a zongzi-style leaf bundle: glutinous rice wrapped in bamboo leaf
             p.shade(p.poly({{9, 2}, {16, 15}, {2, 15}}), LEAF, 0.2, 0.25);
             p.fill(p.poly({{9, 7}, {12.5, 13}, {5.5, 13}}), c);
             p.fill(p.rect(3, 11, 12, 1), rgb(0xC8, 0xA0, 0x60));
         }},
        {"millet", [](Pic& p, Rgba c) {
             p.shade(p.poly({{2, 9}, {13, 9}, {12, 15}, {3, 15}}), WOOD_LIGHT, 0.2, 0.25);
             p.shade(p.rect(13, 10, 4, 2), WOOD, 0.1, 0.2);
             // Dropping rows 10 and below from the grain leaves only the heap above the rim, so
             // the front of the wooden vessel stays visible.
             p.shade(p.ellipse(7.5, 9, 5.5, 3.5) - p.rect(0, 10, 18, 8), c, 0.3, 0.1);
             for (int i = 0; i < 5; ++i) p.set(4 + i * 2, 7 + (i % 2), darker(c, 0.25));
         }},
        {"wrapper", [](Pic& p, Rgba c) {
             // Stacked from the bottom up, centres at y 13, 10.5 and 8, so each sheet covers most
             // of the one below. The lower two are 16 and 8 percent darker, which keeps their
             // edges apart.
             for (int k = 2; k >= 0; --k) p.shade(p.ellipse(9, 8 + k * 2.5, 7.5, 3.5), k == 0 ? c : darker(c, 0.08 * k), 0.25, 0.2);
             p.fill(p.rect(5, 6, 3, 1), lighter(c, 0.3));
         }},
        {"youtiao", [](Pic& p, Rgba c) {
             p.shade(p.round_rect(3, 3, 5, 13, 2), c, 0.3, 0.25);
             p.shade(p.round_rect(9, 2, 5, 13, 2), darker(c, 0.05), 0.3, 0.25);
             for (int y = 5; y < 15; y += 3) p.set(5, y, darker(c, 0.3));
             for (int y = 4; y < 14; y += 3) p.set(11, y, darker(c, 0.3));
         }},
        {"vermicelli", [](Pic& p, Rgba c) {
             // a dried nest of glass noodles: loops wound round and round
             p.fill(p.ellipse(9, 10, 7.5, 5.5), darker(c, 0.12));
             for (int k = 0; k < 3; ++k) {
                 // Each ring is an ellipse minus one a pixel smaller. The horizontal radii run 7
                 // to 6, 4.8 to 3.8 and 2.6 to 1.6, so bands of the darker base stay visible
                 // between the loops.
                 Mask ring = p.ellipse(9, 10, 7 - k * 2.2, 5 - k * 1.6) - p.ellipse(9, 10, 6 - k * 2.2, 4 - k * 1.6);
                 p.fill(ring, k % 2 ? c : lighter(c, 0.25));
             }
             p.fill(p.line_mask(3, 8, 14, 12, 1), lighter(c, 0.3));
             p.fill(p.line_mask(4, 13, 13, 7, 1), c);
         }},
        {"scallion", [](Pic& p, Rgba c) {
             p.fill(p.line_mask(3, 15, 13, 3, 3.2), c);
             p.fill(p.line_mask(5, 15, 15, 5, 2.2), darker(c, 0.15));
             p.fill(p.line_mask(2, 16, 5.5, 12, 3.4), rgb(0xF2, 0xF0, 0xE0));
             p.fill(p.line_mask(8, 10, 11, 6, 0.9), lighter(c, 0.3));
         }},
        {"ginger", [](Pic& p, Rgba c) {
             blob(p, 7, 10, 4.5, c);
             blob(p, 12, 8, 3.5, c);
             blob(p, 5, 5.5, 2.8, c);
             blob(p, 13, 13, 2.5, c);
             p.fill(p.rect(7, 9, 3, 1), darker(c, 0.25));
             p.fill(p.rect(11, 12, 2, 1), darker(c, 0.25));
         }},
        {"garlic", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(9, 11, 6.5, 5.5), c, 0.2, 0.25);
             p.fill(p.poly({{7.5, 6}, {9, 1}, {10.5, 6}}), c);
             // The three lines fan out from one point under the stem, which divides the bulb into
             // cloves.
             for (int x : {6, 9, 12}) p.fill(p.line_mask(9, 6, x, 15, 0.8), darker(c, 0.2));
             p.fill(p.rect(6, 16, 6, 1), rgb(0xB8, 0xA0, 0x80));
         }},
        {"tomato", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(9, 10, 7, 6.3), c, 0.2, 0.25);
             p.fill(p.rect(5, 7, 2, 2), lighter(c, 0.45));
             p.fill(p.poly({{9, 3}, {12, 5}, {9, 6}, {6, 5}}), LEAF);
             p.fill(p.rect(9, 2, 1, 2), LEAF_DARK);
         }},
        {"potato", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(9, 10, 7.4, 5.6), c, 0.2, 0.25);
             for (auto [x, y] : {std::pair{6, 8}, {11, 11}, {8, 13}, {13, 8}}) p.set(x, y, darker(c, 0.35));
         }},
        {"green_pepper", [](Pic& p, Rgba c) {
             blob(p, 6, 10, 4.2, c);
             blob(p, 12, 10, 4.2, darker(c, 0.06));
             blob(p, 9, 12, 4.5, c);
             p.fill(p.rect(5, 7, 1, 4), lighter(c, 0.35));
             p.fill(p.rect(8, 3, 2, 4), LEAF_DARK);
         }},
        {"chili", [](Pic& p, Rgba c) {
             p.fill(p.poly({{4, 5}, {8, 4}, {12, 8}, {15, 15}, {10, 12}, {5, 8}}), c);
             p.fill(p.poly({{5, 5.5}, {8, 5}, {10, 7}, {6, 7}}), lighter(c, 0.3));
             p.fill(p.rect(2, 3, 4, 3), LEAF);
             p.fill(p.rect(1, 2, 2, 2), LEAF_DARK);
         }},
        {"eggplant", [](Pic& p, Rgba c) {
             p.shade(p.line_mask(6, 7, 13, 14, 6.5), c, 0.25, 0.25);
             p.fill(p.line_mask(6, 8, 9, 11, 1), lighter(c, 0.4));
             p.fill(p.poly({{2, 4}, {8, 3}, {9, 7}, {5, 8}}), LEAF);
             p.fill(p.rect(2, 2, 2, 2), LEAF_DARK);
         }},
        {"cucumber", [](Pic& p, Rgba c) {
             p.shade(p.line_mask(3.5, 14.5, 14.5, 3.5, 5), c, 0.25, 0.25);
             // The specks go from (6, 11) to (12, 5). Their x and y add up to 17, those of the
             // body's axis to 18, so they run parallel to it, just on its upper side.
             for (int i = 0; i < 4; ++i) p.set(6 + i * 2, 11 - i * 2, rgb(0xE8, 0xF0, 0xC0));
             p.fill(p.rect(14, 2, 2, 2), rgb(0xF2, 0xC4, 0x1F));
         }},
        {"tofu", [](Pic& p, Rgba c) {
             // Three faces of a block that meet at (9, 10). The top is lightest and the right side
             // darkest, as if lit from the upper left. The corners must stay shared, or gaps open
             // between the faces.
             p.fill(p.poly({{3, 7}, {9, 4}, {15, 7}, {9, 10}}), lighter(c, 0.25));
             p.fill(p.poly({{3, 7}, {9, 10}, {9, 16}, {3, 13}}), c);
             p.fill(p.poly({{9, 10}, {15, 7}, {15, 13}, {9, 16}}), darker(c, 0.18));
         }},
        {"mushroom", [](Pic& p, Rgba c) {
             p.shade(p.rect(7, 9, 4, 7), rgb(0xF0, 0xE4, 0xCC), 0.15, 0.25);
             // The cap is cut below row 9 to give it a flat underside, and it is painted after the
             // stem so that it covers the stem's top. The dark line that follows lies on that last
             // row.
             p.shade(p.ellipse(9, 8, 7.5, 5) - p.rect(0, 10, 18, 8), c, 0.25, 0.25);
             p.fill(p.rect(2, 9, 14, 1), darker(c, 0.3));
             p.set(6, 5, rgb(0xF0, 0xE4, 0xCC));
             p.set(11, 6, rgb(0xF0, 0xE4, 0xCC));
         }},
        {"carrot", [](Pic& p, Rgba c) {
             p.shade(p.poly({{4, 6}, {9, 4}, {14, 15}}), c, 0.25, 0.25);
             p.fill(p.rect(7, 8, 2, 1), darker(c, 0.25));
             p.fill(p.rect(10, 11, 2, 1), darker(c, 0.25));
             p.fill(p.poly({{3, 1}, {6, 5}, {4, 6}}), LEAF);
             p.fill(p.poly({{7, 0}, {8, 4}, {6, 5}}), LEAF_DARK);
         }},
        {"bean_sprout", [](Pic& p, Rgba c) {
             const double sprouts[][4] = {{3, 4, 5, 15}, {7, 3, 8, 15}, {11, 4, 10, 15}, {14, 6, 13, 15}};
             for (const auto& s : sprouts) {
                 p.fill(p.line_mask(s[0], s[1], s[2], s[3], 1.3), c);
                 p.shade(p.ellipse(s[0], s[1], 1.6, 1.4), rgb(0xE8, 0xD0, 0x50), 0.2, 0.2);
             }
         }},
        {"corn", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(9, 9, 4, 7.5), c, 0.2, 0.25);
             // Kernels sit on every second row and column, and (y / 2) % 2 moves alternate rows
             // one pixel to the right: row 3 starts at x 7, row 5 at x 6. The leaves are painted
             // afterwards and cover the lower kernels.
             for (int y = 3; y < 16; y += 2)
                 for (int x = 6; x < 13; x += 2) p.set(x + (y / 2) % 2, y, darker(c, 0.2));
             p.fill(p.poly({{3, 6}, {7, 16}, {4, 17}}), LEAF);
             p.fill(p.poly({{15, 6}, {11, 16}, {14, 17}}), LEAF_DARK);
         }},
        {"pumpkin", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(9, 11, 7.5, 5.5), c, 0.2, 0.25);
             p.fill(p.line_mask(6, 7, 6, 15, 1), darker(c, 0.25));
             p.fill(p.line_mask(12, 7, 12, 15, 1), darker(c, 0.25));
             p.fill(p.rect(8, 3, 2, 4), LEAF_DARK);
         }},
        {"peanut", [](Pic& p, Rgba c) {
             // Both halves and the waist are joined into one mask before shading. Shaded one by
             // one, each part would bring its own light and dark, and the shell would fall apart
             // into three shapes.
             p.shade(p.circle(6.5, 11.5, 4) | p.circle(11.5, 6.5, 4) | p.line_mask(6.5, 11.5, 11.5, 6.5, 5.5), c, 0.25, 0.25);
             for (auto [x, y] : {std::pair{5, 11}, {7, 13}, {11, 5}, {12, 7}, {9, 9}}) p.set(x, y, darker(c, 0.3));
         }},
        {"soybean", [](Pic& p, Rgba c) { pile(p, c); }},
        {"coriander", [](Pic& p, Rgba c) {
             p.fill(p.line_mask(9, 16, 9, 6, 1), darker(c, 0.2));
             p.fill(p.line_mask(9, 10, 4, 6, 1), darker(c, 0.2));
             p.fill(p.line_mask(9, 9, 14, 5, 1), darker(c, 0.2));
             for (auto [x, y] : {std::pair{9.0, 4.0}, {4.0, 5.0}, {14.0, 4.0}, {5.5, 10.0}, {12.5, 9.5}}) leaf(p, x, y, 2.6, 2.2, c);
         }},
        {"wood_ear", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(7, 10, 5.5, 4.5) | p.ellipse(12, 8, 4.5, 4) | p.ellipse(10, 13, 4, 3), c, 0.35, 0.15);
             p.fill(p.line_mask(5, 10, 9, 9, 0.8), lighter(c, 0.5));
             p.fill(p.line_mask(10, 12, 13, 8, 0.8), lighter(c, 0.5));
         }},
        {"green_bean", [](Pic& p, Rgba c) {
             p.shade(p.line_mask(2, 12, 15, 5, 3), c, 0.25, 0.2);
             p.shade(p.line_mask(3, 15, 16, 9, 3), darker(c, 0.1), 0.25, 0.2);
             for (int i = 0; i < 4; ++i) p.set(5 + i * 3, 10 - i * 1.5, lighter(c, 0.3));
         }},
        {"chive", [](Pic& p, Rgba c) {
             // The blades start two pixels apart at the top and all end at (9, 16). Those at x 4,
             // 8 and 12 are darker, so neighbours can be told apart where they crowd together. The
             // red tie goes on last, across all of them.
             for (int x = 4; x <= 14; x += 2) p.fill(p.line_mask(x, 2, 9, 16, 1.2), x % 4 ? c : darker(c, 0.15));
             p.fill(p.rect(6, 11, 6, 2), rgb(0xD9, 0x53, 0x4F));
         }},
        {"mango", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(8, 10, 6.5, 5.5) | p.ellipse(11, 8, 5, 5), c, 0.25, 0.25);
             p.fill(p.rect(12, 12, 2, 2), mix(c, CHILI, 0.35));
             leaf(p, 13, 3.5, 3, 1.6, LEAF);
         }},
        {"egg", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(8, 9, 5.5, 7), rgb(0xF6, 0xEC, 0xDA), 0.2, 0.25);
             p.fill(p.rect(5, 5, 2, 2), WHITE);
             p.shade(p.circle(13.5, 13.5, 3.2), c, 0.3, 0.2);  // a yolk beside it
         }},
        {"pork", [](Pic& p, Rgba c) {
             Mask slab = p.round_rect(2, 5, 14, 9, 3);
             p.shade(slab, c, 0.2, 0.25);
             // Clipped to the slab, so the strip of fat keeps the rounded corners.
             p.fill(p.rect(2, 5, 14, 2) & slab, rgb(0xF6, 0xEA, 0xE0));
             p.fill(p.rect(5, 10, 5, 1), darker(c, 0.15));
         }},
        {"pork_belly", [](Pic& p, Rgba c) {
             Mask slab = p.rect(2, 4, 14, 11);
             p.shade(slab, c, 0.15, 0.25);
             for (int y : {6, 10}) p.fill(p.rect(2, y, 14, 2), rgb(0xF6, 0xEA, 0xE0));
             p.fill(p.rect(2, 4, 14, 1), rgb(0xC8, 0x8A, 0x5A));
         }},
        {"ribs", [](Pic& p, Rgba c) {
             for (int k = 0; k < 3; ++k) {
                 // The bones are longer than the meat, rows 2 to 15 against 6 to 13, and are
                 // painted first, so only their ends show. The meat pieces are 5 wide at a step of
                 // 5 and touch without a gap.
                 p.fill(p.rect(3 + k * 5, 2, 2, 14), rgb(0xF2, 0xEA, 0xDA));
                 p.shade(p.round_rect(2 + k * 5, 6, 5, 8, 2), c, 0.25, 0.25);
             }
         }},
        {"beef", [](Pic& p, Rgba c) {
             Mask steak = p.ellipse(9, 9, 7.5, 6);
             p.shade(steak, c, 0.2, 0.3);
             p.fill(p.line_mask(4, 8, 12, 6, 0.8), rgb(0xE8, 0xB0, 0xA8));
             p.fill(p.line_mask(6, 12, 14, 10, 0.8), rgb(0xE8, 0xB0, 0xA8));
         }},
        {"chicken", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(7.5, 7.5, 6, 5.5), c, 0.25, 0.25);
             p.fill(p.line_mask(10, 10, 14.5, 14.5, 2.2), rgb(0xF6, 0xEE, 0xE0));
             blob(p, 15, 14, 1.6, rgb(0xF6, 0xEE, 0xE0));
             blob(p, 14, 15.5, 1.5, rgb(0xF6, 0xEE, 0xE0));
         }},
        {"chicken_wing", [](Pic& p, Rgba c) {
             p.shade(p.poly({{2, 12}, {6, 5}, {11, 7}, {16, 3}, {15, 9}, {10, 14}, {4, 15}}), c, 0.25, 0.25);
             p.fill(p.line_mask(5, 12, 10, 9, 0.8), darker(c, 0.2));
         }},
        {"fish", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(8, 9, 6.5, 4), c, 0.25, 0.25);
             p.fill(p.poly({{13, 9}, {17, 5}, {17, 13}}), darker(c, 0.1));
             p.fill(p.rect(4, 8, 1, 1), INK);
             p.fill(p.line_mask(6.5, 7, 6.5, 11, 0.8), darker(c, 0.2));
             p.fill(p.rect(5, 11, 6, 1), lighter(c, 0.3));
         }},
        {"shrimp", [](Pic& p, Rgba c) {
             // The curl is an ellipse with a hole in it and its lower left quarter cut away. The
             // hole lies half a pixel right of and below the centre, which makes the shell thicker
             // on the upper left.
             Mask body = p.ellipse(9, 9, 6.5, 6.5) - p.ellipse(9.5, 9.5, 3, 3) - p.rect(0, 9, 8, 9);
             p.shade(body, c, 0.25, 0.25);
             p.fill(p.poly({{2, 8}, {7, 9}, {4, 13}}), darker(c, 0.1));
             // Segment marks at (9, 3), (11, 5) and (13, 7), stepping down along the curve of the
             // back.
             for (int a = 0; a < 3; ++a) p.set(9 + a * 2, 3 + a * 2, darker(c, 0.3));
             p.fill(p.line_mask(14, 10, 16, 15, 0.8), c);
         }},
        {"pidan", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(9, 10, 7, 5.8), c, 0.3, 0.15);
             p.shade(p.circle(9, 10, 3), rgb(0x8A, 0x8A, 0x3A), 0.3, 0.2);
             p.fill(p.rect(4, 6, 2, 1), lighter(c, 0.5));
         }},
        {"duck", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(8, 11, 6.5, 5), c, 0.25, 0.25);
             blob(p, 13.5, 5.5, 3, c);
             p.fill(p.poly({{15.5, 5}, {17.5, 6}, {15.5, 7}}), ORANGE);
             p.set(13, 5, INK);
             p.fill(p.line_mask(4, 12, 10, 13, 0.8), lighter(c, 0.3));
         }},
        {"lamb", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(7.5, 10, 6, 5.5), c, 0.2, 0.28);
             // Subtracting a smaller ellipse leaves only a ring, so the meat shaded just before
             // stays visible inside its rim of fat.
             p.fill(p.ellipse(7.5, 10, 6, 5.5) - p.ellipse(7.5, 10, 4.5, 4), rgb(0xF4, 0xE8, 0xDA));
             p.fill(p.line_mask(11, 7, 16, 2, 2.2), rgb(0xF2, 0xEA, 0xDA));
         }},
        {"crab", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(9, 11, 6, 4.2), c, 0.25, 0.25);
             blob(p, 3, 6, 2.4, c);
             blob(p, 15, 6, 2.4, c);
             p.fill(p.line_mask(4, 8, 6, 10, 1), c);
             p.fill(p.line_mask(14, 8, 12, 10, 1), c);
             for (int x : {3, 5, 13, 15}) p.fill(p.rect(x, 14, 1, 3), darker(c, 0.15));
             p.set(7, 9, INK);
             p.set(11, 9, INK);
         }},
        {"sausage", [](Pic& p, Rgba c) {
             p.shade(p.line_mask(3.5, 5, 9, 10, 4.2), c, 0.3, 0.25);
             p.shade(p.line_mask(9, 10, 15, 14, 4.2), darker(c, 0.05), 0.3, 0.25);
             p.fill(p.rect(8, 9, 2, 2), rgb(0xE8, 0xD8, 0xB8));
         }},
        {"soy_sauce", [](Pic& p, Rgba c) { bottle(p, c, rgb(0xD9, 0x53, 0x4F)); }},
        {"vinegar", [](Pic& p, Rgba c) { bottle(p, c, rgb(0xF0, 0xC0, 0x60), true); }},
        {"sugar", [](Pic& p, Rgba c) {
             small_bowl(p, c);
             p.shade(p.ellipse(9, 7.5, 5.5, 3), c, 0.1, 0.2);
             p.fill(p.line_mask(11, 7, 16, 2, 1.2), rgb(0xB8, 0xA0, 0x80));  // a spoon in it
         }},
        {"rock_sugar", [](Pic& p, Rgba c) {
             p.fill(p.poly({{2, 12}, {5, 6}, {10, 8}, {8, 15}}), c);
             p.fill(p.poly({{9, 7}, {13, 3}, {16, 9}, {12, 13}}), darker(c, 0.1));
             p.fill(p.poly({{8, 15}, {11, 11}, {15, 14}, {12, 17}}), lighter(c, 0.1));
             p.fill(p.rect(5, 8, 1, 2), WHITE);
             p.fill(p.rect(12, 5, 1, 2), WHITE);
         }},
        {"sichuan_pepper", [](Pic& p, Rgba c) {
             p.fill(p.line_mask(9, 2, 9, 8, 1), LEAF_DARK);
             pile(p, c, 1.0);
             for (int i = 0; i < 4; ++i) p.set(6 + i * 2, 12, INK);
         }},
        {"sesame_oil", [](Pic& p, Rgba c) { bottle(p, c, rgb(0x7F, 0xC2, 0x6B)); }},
        {"doubanjiang", [](Pic& p, Rgba c) { jar(p, c, rgb(0x6B, 0x4A, 0x2F)); }},
        {"cooking_wine", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(9, 11.5, 6, 5.5), rgb(0x9A, 0x6A, 0x48), 0.25, 0.25);
             p.shade(p.rect(7, 3, 4, 5), rgb(0x9A, 0x6A, 0x48), 0.2, 0.2);
             p.fill(p.rect(6, 2, 6, 2), rgb(0xD9, 0x53, 0x4F));
             p.fill(p.rect(5, 10, 8, 4), c);
         }},
        {"dark_plum", [](Pic& p, Rgba c) {
             blob(p, 6, 11, 4, c);
             blob(p, 12, 11.5, 3.8, lighter(c, 0.08));
             blob(p, 9, 6.5, 3.6, lighter(c, 0.15));
             p.set(5, 9, lighter(c, 0.6));
             p.set(8, 5, lighter(c, 0.6));
         }},
        {"coconut_milk", [](Pic& p, Rgba c) {
             p.shade(p.ellipse(9, 10, 7.5, 6.5) - p.rect(0, 0, 18, 8), rgb(0x7A, 0x4E, 0x30), 0.2, 0.25);
             p.shade(p.ellipse(9, 8, 7.5, 3), rgb(0x7A, 0x4E, 0x30));
             p.fill(p.ellipse(9, 8, 6.2, 2.2), c);
         }},
        {"honey", [](Pic& p, Rgba c) {
             jar(p, c, rgb(0x8A, 0x6A, 0x45));
             p.fill(p.line_mask(13, 1, 16, 6, 1.2), WOOD_LIGHT);
         }},
        {"cumin", [](Pic& p, Rgba c) {
             p.shade(p.poly({{4, 7}, {14, 7}, {16, 16}, {2, 16}}), rgb(0xC8, 0xB0, 0x80), 0.2, 0.25);
             p.fill(p.rect(5, 5, 8, 2), rgb(0xB0, 0x98, 0x68));
             for (int i = 0; i < 7; ++i) p.fill(p.rect(5 + (i * 3) % 9, 9 + (i * 2) % 6, 2, 1), c);
         }},
        {"sesame", [](Pic& p, Rgba c) {
             small_bowl(p, darker(c, 0.1));
             // (i * 5) % 3 goes 0, 2, 1, so the grains fall on rows 7, 9, 8 in turn and look
             // scattered without random numbers. Every third one, always in row 7, is white.
             for (int i = 0; i < 9; ++i) p.set(4 + i, 7 + (i * 5) % 3, i % 3 ? c : WHITE);
         }},
    };
    return table;
}

// The category picks the shape and the data colour fills it: 主食 a heaped bowl, 荤菜 a slab with a
// strip of fat, 调味 a bottle. The last branch takes 素菜 and whatever else the data holds, so an
// unknown category still gives a picture.
void generic_ingredient(Pic& p, const Ingredient& ing) {
    Rgba c = ing.color;
    if (ing.category == "主食") {
        small_bowl(p, c);
        p.shade(p.ellipse(9, 7.5, 5.5, 3), c, 0.3, 0.15);
    } else if (ing.category == "荤菜") {
        p.shade(p.round_rect(2, 5, 14, 9, 3), c, 0.2, 0.25);
        p.fill(p.rect(2, 5, 14, 2) & p.round_rect(2, 5, 14, 9, 3), rgb(0xF6, 0xEA, 0xE0));
    } else if (ing.category == "调味") {
        bottle(p, c, CREAM);
    } else {
        p.shade(p.ellipse(9, 10, 6.5, 6), c, 0.2, 0.25);
        leaf(p, 11, 3.5, 3, 1.6, LEAF);
    }
}

// ---------------------------------------------------------------- dishes (36 x 36)

// The vessel, painted first; food goes inside `area`, the surface the eye sees.
struct Vessel {
    Mask area;
};

Vessel plate(Pic& p, double rx = 16.5, double ry = 10.5, Rgba rim = PORCELAIN) {
    double cx = 18, cy = 21;
    // This copy sits 1.5 pixels lower than the flat top painted over it, so only a crescent
    // remains visible below, which gives the plate its thickness.
    p.shade(p.ellipse(cx, cy + 1.5, rx, ry), rim, 0.0, 0.3);
    p.fill(p.ellipse(cx, cy, rx, ry), rim);
    p.fill(p.ellipse(cx, cy, rx, ry) - p.ellipse(cx, cy, rx - 1.2, ry - 1.0), lighter(rim, 0.2));
    // The ring is the difference of two ellipses. For the default plate it runs from 14 down to
    // 13.2 horizontally, just outside the well at 13.
    p.fill(p.ellipse(cx, cy, rx - 2.5, ry - 2.2) - p.ellipse(cx, cy, rx - 3.3, ry - 2.9), GLAZE_BLUE);
    Mask well = p.ellipse(cx, cy, rx - 3.5, ry - 3.1);
    p.fill(well, darker(rim, 0.06));
    return {well};
}

Vessel bowl(Pic& p, Rgba soup) {
    // Only the lower half of the ellipse is kept, from row 14 down. The rim is centred on that
    // same row and hides the straight cut, so the two must move together.
    Mask body = p.ellipse(18, 14, 16, 17) - p.rect(0, 0, 36, 14);
    p.shade(p.rect(12, 28, 12, 4), PORCELAIN, 0.1, 0.3);
    p.shade(body, PORCELAIN, 0.15, 0.3);
    p.fill(body & p.rect(0, 21, 36, 2), GLAZE_BLUE);
    for (int x = 6; x < 31; x += 5) p.fill(body & p.rect(x, 24, 2, 1), GLAZE_BLUE);
    Mask rim = p.ellipse(18, 14, 16, 7);
    p.fill(rim, lighter(PORCELAIN, 0.15));
    Mask surface = p.ellipse(18, 14.5, 14, 5.6);
    p.fill(surface, soup);
    // Subtracting a copy moved down by one leaves the topmost pixel of each column.
    p.fill(surface - surface.shifted(0, 1), darker(soup, 0.25));  // the soup's far edge in shadow
    return {surface};
}

// Pot and content are centred on x 19, one pixel right of the other vessels, to make room for the
// handle on the left.
Vessel clay_pot(Pic& p, Rgba content) {
    Rgba clay = rgb(0x6A, 0x3E, 0x2A);
    p.shade(p.rect(1, 14, 5, 3), clay, 0.2, 0.25);
    p.shade(p.ellipse(19, 14, 15, 17) - p.rect(0, 0, 36, 14), clay, 0.2, 0.3);
    p.fill(p.ellipse(19, 14, 15, 6.5), darker(clay, 0.2));
    Mask surface = p.ellipse(19, 14.5, 13, 5);
    p.fill(surface, content);
    return {surface};
}

Vessel steamer(Pic& p) {
    // An ellipse at the top, a block and an ellipse at the bottom are joined before shading, so
    // the drum reads as one piece with a curved foot. The slats and the band are clipped to the
    // same mask.
    Mask side = p.ellipse(18, 16, 16.5, 9) | p.rect(1, 16, 33, 11) | p.ellipse(18, 27, 16.5, 5);
    p.shade(side, BAMBOO, 0.15, 0.3);
    for (int x = 4; x < 33; x += 4) p.fill(side & p.rect(x, 20, 1, 8), darker(BAMBOO, 0.18));
    p.fill(side & p.rect(0, 22, 36, 1), darker(BAMBOO, 0.3));
    Mask rim = p.ellipse(18, 16, 16.5, 9);
    p.fill(rim, lighter(BAMBOO, 0.1));
    Mask inside = p.ellipse(18, 16, 14.5, 7.5);
    p.fill(inside, rgb(0xE8, 0xE0, 0xC0));  // the cloth liner
    return {inside};
}

// The area returned is the whole drink seen from the side, not its surface, so pieces scattered in
// it appear at any depth. A painter that wants something floating on top has to narrow it, as
// doujiang does.
Vessel glass(Pic& p, Rgba drink) {
    Mask g = p.poly({{8, 6}, {28, 6}, {25, 33}, {11, 33}});
    p.fill(g, rgb(0xDC, 0xEE, 0xF0, 170));
    Mask liquid = p.poly({{8.6, 11}, {27.4, 11}, {25.1, 32}, {10.9, 32}});
    p.fill(liquid, drink);
    p.fill(p.ellipse(18, 11, 9.6, 2.2), lighter(drink, 0.2));
    // The gleam goes over the liquid and is partly transparent, so the drink's colour still shows
    // through it.
    p.fill(p.rect(10, 13, 2, 17), rgb(0xFF, 0xFF, 0xFF, 110));
    p.fill(p.ellipse(18, 6, 10, 2), rgb(0xEC, 0xF6, 0xF8, 200));
    return {liquid};
}

// Longer and flatter than the round plate, with a well of 14.5 by 7 instead of 13 by 7.4, so a
// whole fish fits.
Vessel fish_plate(Pic& p) {
    double cx = 18, cy = 21;
    p.shade(p.ellipse(cx, cy + 1.5, 17.2, 9.5), PORCELAIN, 0.0, 0.3);
    p.fill(p.ellipse(cx, cy, 17.2, 9.5), PORCELAIN);
    p.fill(p.ellipse(cx, cy, 15.6, 8) - p.ellipse(cx, cy, 14.8, 7.3), GLAZE_BLUE);
    Mask well = p.ellipse(cx, cy, 14.5, 7);
    p.fill(well, darker(PORCELAIN, 0.06));
    return {well};
}

Vessel grill_tray(Pic& p) {
    Mask tray = p.round_rect(1, 12, 34, 18, 4);
    p.shade(tray.shifted(0, 2), rgb(0x3C, 0x3A, 0x3E), 0.1, 0.3);
    p.shade(tray, rgb(0x5E, 0x5B, 0x62), 0.2, 0.2);
    Mask inside = p.round_rect(3, 14, 30, 14, 3);
    p.fill(inside, rgb(0x8E, 0x2A, 0x1A));
    return {inside};
}

// Head to the left, tail to the right. The length sets the body, which is 2/5 as high as it is
// long, but the tail always adds 4 pixels beyond it. With cx 16 and length 22, the body spans x 5
// to 27, the tail ends at 31 and the eye sits at x 7. The cuts keep a fixed spacing of 3 and don't
// stretch with the length.
void fish(Pic& p, double cx, double cy, double len, Rgba skin, bool cuts) {
    Mask body = p.ellipse(cx, cy, len / 2, len / 5);
    p.shade(body, skin, 0.25, 0.25);
    p.fill(p.poly({{cx + len / 2 - 1, cy}, {cx + len / 2 + 4, cy - 4}, {cx + len / 2 + 4, cy + 4}}), darker(skin, 0.1));
    p.set(static_cast<int>(cx - len / 2 + 2), static_cast<int>(cy - 1), INK);
    if (cuts)
        for (int k = 0; k < 4; ++k) p.fill(p.line_mask(cx - 4 + k * 3, cy - 2, cx - 5 + k * 3, cy + 2, 0.8), darker(skin, 0.25));
}

void bun(Pic& p, double cx, double cy, double r, Rgba c, bool fried) {
    // The crust is painted first and ends at cy + r, while the dough ends at cy + 0.82 r. For
    // radius 4.2 that leaves about three quarters of a pixel of brown showing underneath.
    if (fried) p.fill(p.ellipse(cx, cy + r * 0.45, r, r * 0.55), rgb(0xC8, 0x80, 0x38));
    p.shade(p.ellipse(cx, cy, r, r * 0.82), c, 0.2, 0.2);
    // Three dark pixels, one above two, stand for the pleats.
    p.set(static_cast<int>(cx), static_cast<int>(cy - r * 0.3), darker(c, 0.3));
    p.set(static_cast<int>(cx) - 1, static_cast<int>(cy - r * 0.3) + 1, darker(c, 0.2));
    p.set(static_cast<int>(cx) + 1, static_cast<int>(cy - r * 0.3) + 1, darker(c, 0.2));
}

void skewer(Pic& p, double x0, double y0, double x1, double y1, Rgba meat, Rgba spice) {
    p.fill(p.line_mask(x0, y0, x1, y1, 1), rgb(0xE0, 0xC8, 0x98));
    for (int k = 0; k < 4; ++k) {
        // The cubes sit at 22, 40, 58 and 76 percent of the stick, so both ends stay bare. On the
        // stick from x 4 to 30 their centres are at x 9, 14, 19 and 23, close enough for 5-pixel
        // cubes to touch or overlap.
        double t = 0.22 + k * 0.18;
        double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        p.shade(p.round_rect(static_cast<int>(x) - 2, static_cast<int>(y) - 2, 5, 5, 1), k % 2 ? meat : darker(meat, 0.1), 0.25, 0.25);
        p.set(static_cast<int>(x), static_cast<int>(y) - 1, spice);
    }
}

// A heap of food raised off the plate, with its shadow on the porcelain.
Mask mound(Pic& p, Rgba base) {
    // The shadow reaches down to y 27 and the heap only to 25.4, so a thin dark edge shows beneath
    // it.
    p.fill(p.ellipse(18, 21, 12.5, 6), darker(PORCELAIN, 0.22));
    Mask m = p.ellipse(18, 18, 12, 7.4);
    p.shade(m, base, 0.25, 0.2);
    // Only the heap is returned, without its shadow, so toppings scattered in it start on the food
    // and not on the porcelain.
    return m;
}

// Start points come from a fixed box that is larger than a mound, and area cuts off whatever falls
// outside. Fewer than n strands may therefore be visible, but each still uses three random
// numbers. Colours are taken in turn, so the list must not be empty: the remainder is taken by its
// size.
void strands(Pic& p, Rng& rng, const Mask& area, int n, const std::vector<Rgba>& colors, int len = 4, double width = 1) {
    for (int k = 0; k < n; ++k) {
        // Separate declarators are evaluated from left to right, so x is always drawn before y.
        // With both calls as arguments of one function the order would be up to the compiler, and
        // the picture could differ between builds.
        int x = rng.range(7, 27), y = rng.range(12, 24);
        int dy = rng.range(-2, 1);
        p.fill(area & p.line_mask(x, y, x + len, y + dy, width), colors[static_cast<std::size_t>(k) % colors.size()]);
    }
}

using DishPainter = std::function<void(Pic&, Rng&)>;

// Unlike the ingredient painters, these get no record: vessel, food and colours are all fixed
// here, and a new colour in the ingredient data doesn't reach them. A painter that leaves its Rng
// unnamed draws the same picture whatever the seed. Where it is used, the order of the scatter
// calls is part of the picture, so adding one in the middle rearranges everything after it.
const std::map<std::string, DishPainter>& dish_painters() {
    static const std::map<std::string, DishPainter> table = {
        {"egg_rice", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, RICE);
             // Darker grains first, then egg, then scallion: each layer may cover the last, so the
             // garnish stays on top.
             speckle(p, rng, m, 18, rgb(0xE4, 0xDC, 0xC8));
             chunks(p, rng, m, 14, EGG, 3, 2);
             speckle(p, rng, m, 10, SCALLION, 2, 1);
         }},
        {"doujiang", [](Pic& p, Rng& rng) {
             Vessel v = glass(p, rgb(0xF2, 0xEA, 0xD6));
             // The drink starts at row 11, so cutting its area to rows 10 to 12 leaves only the
             // top two rows and the specks float on the surface.
             speckle(p, rng, v.area & p.rect(0, 10, 36, 3), 4, rgb(0xE2, 0xD4, 0xB0));
             p.shade(p.round_rect(27, 16, 7, 16, 3), rgb(0xD6, 0x95, 0x35), 0.3, 0.25);  // a youtiao to dip
         }},
        {"jianbing_guozi", [](Pic& p, Rng& rng) {
             plate(p);
             Mask crepe = p.ellipse(18, 20, 12, 6.5) - p.rect(0, 0, 36, 16);
             // The lower half of an ellipse is joined to a trapezoid that narrows from 24 pixels
             // at row 20 to 14 at row 13, which gives the folded crepe its straight, sloping top.
             crepe = crepe | p.poly({{6, 20}, {30, 20}, {25, 13}, {11, 13}});
             p.shade(crepe, rgb(0xE8, 0xB8, 0x5A), 0.25, 0.25);
             Mask egg = p.poly({{9, 19}, {27, 19}, {23, 15}, {13, 15}});
             p.fill(egg, EGG);
             speckle(p, rng, egg, 6, SCALLION, 2, 1);
             speckle(p, rng, crepe, 6, rgb(0x4E, 0xA6, 0x3B));
             p.fill(p.line_mask(11, 15, 25, 15, 1), rgb(0xC0, 0x80, 0x30));
         }},
        {"xiaomi_zhou", [](Pic& p, Rng& rng) {
             Vessel v = bowl(p, rgb(0xE9, 0xC0, 0x4F));
             speckle(p, rng, v.area, 18, rgb(0xF4, 0xD8, 0x78));
             chunks(p, rng, v.area, 5, rgb(0xE8, 0x8D, 0x27), 3, 2);
         }},
        {"xianrou_baozi", [](Pic& p, Rng&) {
             steamer(p);
             // The two at the back come first, so the one in front overlaps them.
             bun(p, 11, 14, 5.2, rgb(0xF8, 0xF4, 0xEA), false);
             bun(p, 23, 13.5, 5.2, rgb(0xF8, 0xF4, 0xEA), false);
             bun(p, 17, 19, 5.4, rgb(0xF8, 0xF4, 0xEA), false);
         }},
        {"pidan_shourouzhou", [](Pic& p, Rng& rng) {
             Vessel v = bowl(p, rgb(0xEC, 0xE6, 0xD4));
             chunks(p, rng, v.area, 5, rgb(0x3D, 0x4A, 0x3A), 3, 2);
             chunks(p, rng, v.area, 4, rgb(0xE7, 0xA1, 0x96), 2, 2);
             speckle(p, rng, v.area, 6, SCALLION, 2, 1);
         }},
        {"fanqie_chaodan", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, rgb(0xE8, 0x6A, 0x40));
             chunks(p, rng, m, 9, rgb(0xE0, 0x40, 0x2E), 4, 3);
             chunks(p, rng, m, 10, EGG, 4, 3);
             speckle(p, rng, m, 5, SCALLION, 2, 1);
         }},
        {"congyou_banmian", [](Pic& p, Rng& rng) {
             Vessel v = bowl(p, rgb(0xE0, 0xC0, 0x7A));
             // Six slanted noodles, 3 pixels apart, each leaning 3 pixels to the right over its
             // length. Light and dark alternate, and clipping keeps them inside the bowl.
             for (int k = 0; k < 6; ++k)
                 p.fill(v.area & p.line_mask(7 + k * 3, 11, 10 + k * 3, 18, 1), k % 2 ? rgb(0xF0, 0xDD, 0xA4) : rgb(0xC8, 0x9A, 0x50));
             p.fill(v.area & p.ellipse(18, 15, 5, 2), rgb(0x6A, 0x3A, 0x1A));
             speckle(p, rng, v.area, 8, SCALLION, 2, 1);
         }},
        {"jianjiao", [](Pic& p, Rng&) {
             plate(p);
             for (int k = 0; k < 4; ++k) {
                 double x = 9 + k * 6;
                 // The browned base is slightly wider than the dumpling and reaches lower, to y
                 // 23.4 against 22.7, so a rim of crust remains when the dough is painted over it.
                 p.fill(p.ellipse(x, 21, 3.6, 2.4), rgb(0xC0, 0x78, 0x30));
                 p.shade(p.ellipse(x, 18.5, 3.2, 4.2), rgb(0xF2, 0xE8, 0xD2), 0.2, 0.2);
                 p.fill(p.rect(static_cast<int>(x) - 1, 15, 2, 1), darker(rgb(0xF2, 0xE8, 0xD2), 0.2));
             }
         }},
        {"qingjiao_tudousi", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, rgb(0xE0, 0xC8, 0x88));
             // Thirty strands over three colours give ten of each, so a third of the heap is
             // green.
             strands(p, rng, m, 30, {rgb(0xF0, 0xDC, 0x9C), rgb(0xF8, 0xE8, 0xB8), rgb(0x4C, 0x9A, 0x2C)}, 5);
         }},
        {"liangban_huanggua", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, rgb(0x8A, 0xB8, 0x60));
             chunks(p, rng, m, 16, rgb(0x4A, 0x8E, 0x2A), 4, 3);
             chunks(p, rng, m, 8, rgb(0xD8, 0xE8, 0xB0), 2, 2);
             speckle(p, rng, m, 6, CHILI, 2, 1);
             speckle(p, rng, m, 6, rgb(0xEF, 0xE7, 0xD3));
         }},
        {"zheng_shuidan", [](Pic& p, Rng&) {
             Vessel v = bowl(p, rgb(0xF5, 0xD8, 0x6A));
             p.fill(v.area & p.ellipse(20, 15.5, 6, 2), rgb(0x8A, 0x4A, 0x20));
             p.fill(p.rect(12, 13, 3, 1), lighter(rgb(0xF5, 0xD8, 0x6A), 0.4));
             for (auto [x, y] : {std::pair{17, 15}, {22, 14}, {19, 17}, {14, 16}}) p.fill(p.rect(x, y, 2, 1), SCALLION);
         }},
        {"mapo_doufu", [](Pic& p, Rng& rng) {
             plate(p);
             Mask sauce = p.ellipse(18, 19.5, 12, 6.8);
             p.fill(sauce, RED_OIL);
             for (int k = 0; k < 8; ++k) {
                 // Two rows of four blocks. k 0 to 3 fall on x 9, 14, 19 and 24 at row 15; k 4 to
                 // 7 are 2 pixels further right, on 11, 16, 21 and 26, at row 19. The shift keeps
                 // the blocks from lining up in a grid.
                 int x = 9 + (k % 4) * 5 + (k / 4) * 2, y = 15 + (k / 4) * 4;
                 bit(p, x, y, 4, 3, rgb(0xF3, 0xED, 0xD6));
             }
             speckle(p, rng, sauce, 8, rgb(0x7A, 0x2A, 0x1A), 2, 1);
             speckle(p, rng, sauce, 5, SCALLION, 2, 1);
         }},
        {"yuxiang_rousi", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, rgb(0xB0, 0x4A, 0x2A));
             strands(p, rng, m, 30, {rgb(0xEE, 0x7E, 0x2B), rgb(0x3B, 0x2B, 0x24), rgb(0xE0, 0x98, 0x78)}, 4);
         }},
        {"hongshao_qiezi", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, SAUCE);
             for (int k = 0; k < 10; ++k) {
                 int x = rng.range(8, 24), y = rng.range(13, 21);
                 // Clipping to the mound matters because the strip runs 5 pixels right of its
                 // start, which can already be close to the edge.
                 p.shade(m & p.line_mask(x, y, x + 5, y + 1, 2.6), rgb(0x6A, 0x3A, 0x7C), 0.35, 0.2);
             }
             speckle(p, rng, m, 6, rgb(0xEF, 0xE7, 0xD3));
         }},
        {"jiucai_hezi", [](Pic& p, Rng&) {
             plate(p);
             for (int k = 0; k < 2; ++k) {
                 double x = 12 + k * 11;
                 // The upper half of an ellipse, set on a flat strip 14 wide and 2 high, gives the
                 // half-moon pocket its straight lower edge.
                 Mask pocket = p.ellipse(x, 21, 7, 6) - p.rect(0, 21, 36, 10);
                 pocket = pocket | p.rect(static_cast<int>(x) - 7, 21, 14, 2);
                 p.shade(pocket, rgb(0xE8, 0xB0, 0x50), 0.3, 0.25);
                 p.fill(p.rect(static_cast<int>(x) - 4, 20, 8, 1), rgb(0x3F, 0x8A, 0x2A));
                 p.fill(p.rect(static_cast<int>(x) - 3, 17, 2, 1), rgb(0xC8, 0x80, 0x30));
             }
         }},
        {"suanmeitang", [](Pic& p, Rng&) {
             glass(p, rgb(0x7A, 0x2A, 0x22));
             bit(p, 13, 12, 4, 4, rgb(0xE7, 0xF2, 0xF2));
             bit(p, 19, 14, 4, 4, rgb(0xD8, 0xEC, 0xEC));
             // The straw comes after the ice and the glass and starts at row 1, above the rim, so
             // it clearly sticks out of the drink.
             p.fill(p.line_mask(24, 1, 20, 26, 1.5), rgb(0xF0, 0xC0, 0x60));
         }},
        {"gongbao_jiding", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, rgb(0xB8, 0x5A, 0x30));
             chunks(p, rng, m, 12, rgb(0xF0, 0xC7, 0x9E), 3, 3);
             chunks(p, rng, m, 9, rgb(0xC4, 0x8A, 0x4C), 2, 2);
             chunks(p, rng, m, 6, CHILI, 3, 1);
         }},
        {"kao_jichi", [](Pic& p, Rng&) {
             plate(p);
             for (int k = 0; k < 3; ++k) {
                 double x = 10 + k * 7.5;
                 Mask wing = p.line_mask(x - 2.5, 22, x + 2.5, 15, 5.2);
                 p.shade(wing, rgb(0xD0, 0x78, 0x2C), 0.4, 0.28);
                 // The grill marks are drawn longer than the wing is wide and then cut to it, so
                 // they end exactly at its edge.
                 p.fill(wing & p.line_mask(x - 5, 18, x + 3, 21, 1), rgb(0x7A, 0x38, 0x14));
                 p.fill(wing & p.line_mask(x - 3, 15, x + 5, 18, 1), rgb(0x7A, 0x38, 0x14));
             }
             for (auto [x, y] : {std::pair{12, 17}, {19, 19}, {26, 16}, {15, 22}}) p.set(x, y, SESAME);
         }},
        {"paigu_yumi_tang", [](Pic& p, Rng&) {
             bowl(p, rgb(0xF0, 0xE0, 0xB8));
             bit(p, 8, 12, 5, 3, rgb(0xF2, 0xC4, 0x1F));
             bit(p, 22, 14, 5, 3, rgb(0xF2, 0xC4, 0x1F));
             bit(p, 14, 14, 5, 3, rgb(0xC9, 0x6E, 0x5C));
             p.fill(p.rect(15, 13, 3, 1), rgb(0xF2, 0xEA, 0xDA));
             bit(p, 25, 11, 3, 2, rgb(0xEE, 0x7E, 0x2B));
         }},
        {"ganbian_sijidou", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, rgb(0x4A, 0x6E, 0x2A));
             for (int k = 0; k < 14; ++k) {
                 int x = rng.range(7, 24), y = rng.range(12, 23);
                 // k % 3 lets the far end rise by 2, 1 or 0 pixels in turn, which varies the tilt
                 // without another random draw.
                 p.shade(m & p.line_mask(x, y, x + 6, y - 2 + k % 3, 2.4), rgb(0x6E, 0x9A, 0x40), 0.3, 0.25);
             }
             speckle(p, rng, m, 8, rgb(0x9A, 0x5A, 0x38), 2, 1);
         }},
        {"hongshaorou", [](Pic& p, Rng&) {
             bowl(p, rgb(0x7A, 0x2A, 0x14));
             for (int k = 0; k < 5; ++k) {
                 // Cubes at x 8, 12, 16, 20 and 24, alternating between rows 11 and 14. The light
                 // line on the second row of each is the layer of fat.
                 int x = 8 + k * 4, y = 11 + (k % 2) * 3;
                 bit(p, x, y, 4, 4, rgb(0xA8, 0x3A, 0x1E));
                 p.fill(p.rect(x, y + 1, 4, 1), rgb(0xE8, 0xB0, 0x80));
             }
         }},
        {"qingzheng_luyu", [](Pic& p, Rng& rng) {
             Vessel v = fish_plate(p);
             // The sauce is slightly transparent and lies under the fish, so it tints the well and
             // shows only around the body.
             p.fill(v.area & p.ellipse(18, 22, 13, 4), rgb(0x8A, 0x5A, 0x30, 200));
             fish(p, 16, 20, 22, rgb(0xC8, 0xD0, 0xD4), true);
             for (int k = 0; k < 5; ++k) {
                 int x = rng.range(10, 22);
                 p.fill(p.line_mask(x, 17, x + 3, 19, 0.9), k % 2 ? SCALLION : rgb(0xF2, 0xF0, 0xE0));
             }
         }},
        {"yangrouchuan", [](Pic& p, Rng&) {
             // The first two numbers are just the default radii, needed to reach the rim colour,
             // which turns the plate brown.
             plate(p, 16.5, 10.5, rgb(0x8A, 0x6A, 0x45));
             skewer(p, 4, 25, 30, 12, rgb(0xB3, 0x51, 0x4A), rgb(0x9B, 0x79, 0x3A));
             skewer(p, 6, 29, 32, 16, rgb(0xA8, 0x48, 0x40), rgb(0x9B, 0x79, 0x3A));
         }},
        {"yangzhi_ganlu", [](Pic& p, Rng& rng) {
             Vessel v = glass(p, rgb(0xF5, 0xB5, 0x35));
             chunks(p, rng, v.area, 6, rgb(0xF8, 0xD0, 0x60), 3, 3);
             // This pale layer covers the top of the drink, including any pieces scattered there,
             // so the mango cube on it has to come last.
             p.fill(p.ellipse(18, 10, 8.6, 2.5), rgb(0xF6, 0xF3, 0xEA));
             bit(p, 15, 6, 5, 4, rgb(0xF5, 0xB5, 0x35));
         }},
        {"shuizhuyu", [](Pic& p, Rng& rng) {
             Vessel v = bowl(p, RED_OIL);
             chunks(p, rng, v.area, 6, rgb(0xF4, 0xF0, 0xE8), 4, 2);
             chunks(p, rng, v.area, 6, rgb(0x8A, 0x10, 0x10), 3, 1);
             speckle(p, rng, v.area, 5, rgb(0xEF, 0xEB, 0xC4), 2, 1);
         }},
        {"tangcu_paigu", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, rgb(0x8A, 0x2A, 0x18));
             for (int k = 0; k < 9; ++k) {
                 // Row one is at x 8, 13, 18 and 23, row two 2 pixels further right and 4 lower.
                 // The ninth piece, k = 8, works out as 8 + 0 + 4 - 7 = 5 at row 20, where the
                 // edge of the mound trims it.
                 int x = 8 + (k % 4) * 5 + (k / 4) * 2 - (k / 8) * 7, y = 12 + (k / 4) * 4;
                 p.shade(p.round_rect(x, y, 5, 4, 1) & m, rgb(0xB0, 0x40, 0x26), 0.4, 0.25);
             }
             speckle(p, rng, m, 10, SESAME);
         }},
        {"suanrong_zhengxia", [](Pic& p, Rng& rng) {
             plate(p);
             Mask bed = p.ellipse(18, 19, 11, 6);
             p.fill(bed, rgb(0xE0, 0xE4, 0xDE));
             for (int k = 0; k < 4; ++k) {
                 double x = 9.5 + k * 5.5, y = 18 + (k % 2);
                 // The tail fan is painted before the body, which then covers the point where they
                 // join.
                 p.fill(p.poly({{x - 1, y + 3}, {x - 3.5, y + 5}, {x + 1.5, y + 5}}), rgb(0xD8, 0x60, 0x40));
                 Mask body = p.ellipse(x, y, 2.6, 3.6);
                 p.shade(body, rgb(0xEF, 0x87, 0x67), 0.3, 0.25);
                 p.fill(body & p.rect(0, static_cast<int>(y), 36, 1), rgb(0xF8, 0xC0, 0xA0));
             }
             // The toppings get an ellipse of their own, a little higher than the bed, so they
             // gather on the shrimps and not on their tails.
             speckle(p, rng, p.ellipse(18, 17, 10, 4), 12, rgb(0xF0, 0xD8, 0x80));
             speckle(p, rng, p.ellipse(18, 17, 10, 4), 5, SCALLION);
         }},
        {"shengjianbao", [](Pic& p, Rng&) {
             plate(p, 16.5, 10.5, rgb(0x4A, 0x46, 0x4A));
             // Listed from the back row to the front, since later buns cover earlier ones.
             const double pos[][2] = {{11, 16.5}, {19, 15.5}, {26, 18}, {14, 22}, {22, 22.5}};
             for (const auto& b : pos) {
                 bun(p, b[0], b[1], 4.2, rgb(0xF6, 0xEE, 0xDC), true);
                 p.set(static_cast<int>(b[0]) - 2, static_cast<int>(b[1]) - 1, SESAME);
                 p.set(static_cast<int>(b[0]) + 1, static_cast<int>(b[1]), SCALLION);
             }
         }},
        {"huiguorou", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, rgb(0xA0, 0x40, 0x24));
             for (int k = 0; k < 11; ++k) {
                 int x = rng.range(7, 24), y = rng.range(12, 21);
                 Mask slice = p.ellipse(x + 2.5, y + 1.5, 3.5, 2) & m;
                 p.fill(slice, rgb(0xC8, 0x60, 0x38));
                 // The row at y is cut to the slice, so each piece gets a pale edge of fat near
                 // its top that ends with the meat.
                 p.fill(slice & p.rect(0, y, 36, 1), rgb(0xF0, 0xD8, 0xB8));
             }
             chunks(p, rng, m, 7, rgb(0x4C, 0x9A, 0x2C), 3, 2);
         }},
        {"fenzhengrou", [](Pic& p, Rng& rng) {
             Vessel v = steamer(p);
             const double pos[][2] = {{10, 14}, {17, 12.5}, {24, 14}, {13, 19}, {21, 19}};
             for (const auto& q : pos) p.shade(p.ellipse(q[0], q[1], 4, 3), rgb(0xC8, 0x92, 0x60), 0.3, 0.25);
             speckle(p, rng, v.area, 16, rgb(0xF5, 0xF2, 0xEA));
             speckle(p, rng, v.area, 6, rgb(0x8A, 0x38, 0x28));
         }},
        {"baozaifan", [](Pic& p, Rng&) {
             clay_pot(p, RICE);
             for (int k = 0; k < 4; ++k) {
                 p.shade(p.ellipse(10 + k * 4, 13 + (k % 2), 2, 1.6), rgb(0xB3, 0x35, 0x38), 0.3, 0.2);
             }
             // Egg white first, then the smaller yolk on the same centre.
             p.fill(p.ellipse(25, 15, 3.5, 2.2), WHITE);
             p.fill(p.circle(25, 15, 1.3), EGG);
             p.fill(p.rect(14, 16, 6, 1), rgb(0x5E, 0xA8, 0x3E));
         }},
        {"kaoyu", [](Pic& p, Rng& rng) {
             Vessel v = grill_tray(p);
             fish(p, 17, 20, 24, rgb(0xC8, 0x7A, 0x40), true);
             // Chili and herbs follow the fish and use the whole tray as their area, so they land
             // both on it and beside it.
             chunks(p, rng, v.area, 8, CHILI, 3, 1);
             speckle(p, rng, v.area, 6, rgb(0x4E, 0xA6, 0x3B), 2, 1);
         }},
        {"xiangla_xie", [](Pic& p, Rng& rng) {
             Vessel v = plate(p);
             p.shade(p.ellipse(18, 18.5, 7, 4.5), rgb(0xE0, 0x5A, 0x28), 0.3, 0.25);
             blob(p, 9, 15, 2.5, rgb(0xE0, 0x5A, 0x28));
             blob(p, 27, 15, 2.5, rgb(0xE0, 0x5A, 0x28));
             // The legs spread outwards: those left of the middle, x 18, lean 3 pixels to the
             // left, the others 3 to the right.
             for (int x : {11, 13, 23, 25}) p.fill(p.line_mask(x, 21, x + (x < 18 ? -3 : 3), 24, 1), rgb(0xC8, 0x48, 0x20));
             chunks(p, rng, v.area, 6, CHILI, 3, 1);
             speckle(p, rng, v.area, 5, rgb(0xEF, 0xE7, 0xD3));
         }},
        {"suantang_feiniu", [](Pic& p, Rng& rng) {
             Vessel v = bowl(p, rgb(0xF0, 0xB8, 0x20));
             for (int k = 0; k < 4; ++k) {
                 int x = 8 + k * 5, y = 12 + (k % 2) * 2;
                 // Both the slice and its streak of fat are clipped to the soup, since the outer
                 // slices come close to the rim.
                 p.fill(v.area & p.ellipse(x + 2, y + 1, 3, 1.5), rgb(0xC0, 0x60, 0x58));
                 p.fill(v.area & p.rect(x, y + 1, 4, 1), rgb(0xF0, 0xC8, 0xC0));
             }
             speckle(p, rng, v.area, 5, CHILI, 2, 1);
             speckle(p, rng, v.area, 4, rgb(0x4E, 0xA6, 0x3B), 2, 1);
         }},
        {"xiaochao_niurou", [](Pic& p, Rng& rng) {
             plate(p);
             Mask m = mound(p, rgb(0x8A, 0x3A, 0x2A));
             chunks(p, rng, m, 12, rgb(0xA6, 0x4F, 0x40), 4, 2);
             chunks(p, rng, m, 6, CHILI, 3, 1);
             chunks(p, rng, m, 6, rgb(0x4C, 0x9A, 0x2C), 3, 1);
             speckle(p, rng, m, 5, rgb(0x4E, 0xA6, 0x3B), 2, 1);
         }},
        {"beijing_kaoya", [](Pic& p, Rng&) {
             plate(p);
             // pancakes folded at the left, slices fanned out, cucumber and scallion at the right
             for (int k = 0; k < 3; ++k) p.shade(p.ellipse(10 - k, 20 + k, 5, 3), rgb(0xF4, 0xEC, 0xD8), 0.2, 0.25);
             for (int k = 0; k < 6; ++k) {
                 // Each slice lies 2.4 pixels right of and 1.4 below the one before and partly
                 // covers it, which makes the fan.
                 double x = 15 + k * 2.4, y = 14 + k * 1.4;
                 Mask slice = p.ellipse(x + 2, y + 1.5, 3.6, 2.2);
                 p.fill(slice, rgb(0xF2, 0xE2, 0xC8));
                 // Taking away a copy moved down by 2 leaves the top two pixels of each column, a
                 // band of brown skin that follows the curve of the slice.
                 p.fill(slice - slice.shifted(0, 2), rgb(0xA8, 0x48, 0x1C));
                 p.set(static_cast<int>(x) + 1, static_cast<int>(y), rgb(0xD8, 0x80, 0x40));
             }
             p.fill(p.line_mask(24, 24, 30, 21, 1.4), rgb(0x5A, 0x9E, 0x3A));
             p.fill(p.line_mask(23, 26, 29, 23, 1.2), rgb(0xF2, 0xF0, 0xE0));
             p.shade(p.ellipse(26, 13, 3, 2), rgb(0x5A, 0x2A, 0x14), 0.3, 0.2);  // the sauce dish
         }},
        {"songshu_guiyu", [](Pic& p, Rng& rng) {
             Vessel v = fish_plate(p);
             Mask body = p.ellipse(16, 19, 10, 4.5);
             p.shade(body, rgb(0xE8, 0x80, 0x30), 0.3, 0.25);
             // Lighter bars at x 8, 12, 16, 20 and 24, cut to the body, suggest the scored flesh.
             for (int k = 0; k < 5; ++k) p.fill(body & p.rect(8 + k * 4, 15, 2, 9), rgb(0xF0, 0xA0, 0x40));
             p.fill(p.poly({{25, 19}, {31, 13}, {31, 22}}), rgb(0xD0, 0x60, 0x20));
             p.fill(v.area & p.ellipse(17, 23.5, 12, 2), rgb(0xE0, 0x40, 0x2E));
             speckle(p, rng, body, 4, rgb(0xC4, 0x8A, 0x4C), 2, 1);
         }},
        {"shizitou", [](Pic& p, Rng&) {
             Vessel v = bowl(p, rgb(0xE8, 0xD8, 0xB0));
             // The meatball isn't clipped to the soup: its top is at 6.5 and the surface begins at
             // 8.9, so it rises out of the bowl. The leaves beside it are clipped, so they seem to
             // float.
             p.shade(p.ellipse(18, 12, 7, 5.5), rgb(0xC0, 0x80, 0x50), 0.3, 0.25);
             p.fill(p.rect(15, 9, 3, 1), rgb(0xDF, 0x8E, 0x4C));
             p.shade(v.area & p.ellipse(8, 15, 4, 2), rgb(0x4E, 0xA0, 0x3A), 0.2, 0.2);
             p.shade(v.area & p.ellipse(28, 15, 4, 2), rgb(0x4E, 0xA0, 0x3A), 0.2, 0.2);
         }},
    };
    return table;
}

// The cooking method chooses the vessel and the required ingredients give the colours, the first
// as the main one. Optional ingredients play no part. 煮 gives a bowl, 蒸 a steamer, 烤 skewers and 调
// a glass; any other method, an empty one too, gives a heap on a plate. The order of required in
// the data therefore changes the picture.
void generic_dish(Pic& p, Rng& rng, const Dish& dish, const Catalogue& cat) {
    std::vector<Rgba> colors;
    for (const std::string& id : dish.required) colors.push_back(cat.color_of(id));
    // A dish without required ingredients still gets a colour, a light brown.
    Rgba main = colors.empty() ? rgb(0xC8, 0x90, 0x50) : colors.front();
    // With none or one colour both ends of the range are colors.end(), so rest is empty. begin() +
    // 1 would be out of range for an empty vector, hence the size test.
    std::vector<Rgba> rest(colors.size() > 1 ? colors.begin() + 1 : colors.end(), colors.end());
    if (dish.method == "煮") {
        // Blended with cream, so that the pieces of the main ingredient added below stand out from
        // the soup.
        Vessel v = bowl(p, mix(main, CREAM, 0.35));
        for (Rgba c : rest) chunks(p, rng, v.area, 4, c, 3, 2);
        chunks(p, rng, v.area, 4, main, 3, 2);
    } else if (dish.method == "蒸") {
        steamer(p);
        bun(p, 11, 14, 5.2, lighter(main, 0.3), false);
        bun(p, 23, 13.5, 5.2, lighter(main, 0.3), false);
        bun(p, 17, 19, 5.4, lighter(main, 0.3), false);
    } else if (dish.method == "烤") {
        plate(p, 16.5, 10.5, rgb(0x8A, 0x6A, 0x45));
        // With a single ingredient there's no second colour for the spice, so a darker shade of
        // the meat takes its place.
        Rgba spice = rest.empty() ? darker(main, 0.4) : rest.front();
        skewer(p, 4, 25, 30, 12, main, spice);
        skewer(p, 6, 29, 32, 16, darker(main, 0.08), spice);
    } else if (dish.method == "调") {
        Vessel v = glass(p, main);
        for (Rgba c : rest) chunks(p, rng, v.area, 3, c, 3, 3);
    } else {
        plate(p);
        Mask m = mound(p, main);
        for (Rgba c : rest) chunks(p, rng, m, 6, c, 3, 2);
    }
}

}  // namespace

Pic draw_ingredient(const Ingredient& ing) {
    Pic p(ICON_INGREDIENT, ICON_INGREDIENT);
    const auto& table = ingredient_painters();
    if (auto it = table.find(ing.id); it != table.end())
        it->second(p, ing.color);
    else
        generic_ingredient(p, ing);
    // The outline has to come last, when the whole shape is there; anything painted later would
    // lie over it.
    p.outline();
    return p;
}

Pic draw_dish(const Dish& dish, const Catalogue& cat) {
    Pic p(ICON_DISH, ICON_DISH);
    // The seed depends on the id alone, so adding, removing or reordering dishes leaves the other
    // pictures as they are. Renaming an id changes its scatter, even for a generic dish with the
    // same ingredients.
    Rng rng(hash_text(dish.id));
    const auto& table = dish_painters();
    if (auto it = table.find(dish.id); it != table.end())
        it->second(p, rng);
    else
        generic_dish(p, rng, dish, cat);
    p.outline();
    return p;
}

}  // namespace sprites
