// Scenes: the dining room at its four stages (256 x 204), the title and ending pictures
// and the ten chapter illustrations (320 x 180). The street of the story, 槐树街, is one
// set seen at different hours: our canteen with the rival 满嘴香 next door. Signs are
// shapes and colours only; the people are the same figures as everywhere else.
#include <algorithm>
#include <cmath>

#include "gen_sprites.h"

namespace sprites {

using namespace px;

namespace {

// Paints the game's large pictures entirely in code, by laying masks of plain shapes on a Pic from
// back to front, so whatever is drawn later covers what came before. Small helpers draw one object
// each, larger ones such as canteen_front, street and interior build a set from them, and the
// scene functions add figures, props and light before returning the finished Pic by value. A tint
// changes only what is already on the canvas, so its place among the calls decides which things
// take the light of the hour. Random details come from generators with fixed seeds, so adding,
// removing or reordering draws changes the rest of a picture.
constexpr Rgba NIGHT = rgb(0x1A, 0x1A, 0x34);
constexpr Rgba DUSK_BLUE = rgb(0x3A, 0x4A, 0x7A);
constexpr Rgba DAWN_GOLD = rgb(0xF8, 0xD0, 0x88);
constexpr Rgba WINDOW_GLOW = rgb(0xFF, 0xD8, 0x80);
constexpr Rgba LANTERN_RED = rgb(0xD8, 0x38, 0x30);
constexpr Rgba CANTEEN_GREEN = rgb(0x3E, 0x7A, 0x52);
constexpr Rgba RIVAL = rgb(0xB8, 0x2A, 0x24);
constexpr Rgba PLASTER = rgb(0xE8, 0xD8, 0xB8);
constexpr Rgba WOOD_DARK = rgb(0x5A, 0x3C, 0x26);
constexpr Rgba FACE = rgb(0xF0, 0xC8, 0xA8);

// Lighting of a whole scene: pictures of one hour share one tint.
enum class Hour { Dawn, Day, Sunset, Night };

// Covers rows 0 to h over the full width, so it belongs first in a scene: anything painted there
// earlier would be lost. Callers pass the height at which the ground begins, and the rows below
// are left for them to fill.
void sky(Pic& p, int h, Hour hour) {
    Mask m = p.rect(0, 0, p.w(), h);
    switch (hour) {
        case Hour::Dawn: p.vgradient(m, rgb(0x4A, 0x5A, 0x98), DAWN_GOLD, 7); break;
        case Hour::Day: p.vgradient(m, rgb(0x7A, 0xB8, 0xE8), rgb(0xD0, 0xE8, 0xF0), 5); break;
        case Hour::Sunset: p.vgradient(m, rgb(0x6A, 0x4A, 0x8A), rgb(0xF8, 0xA0, 0x50), 7); break;
        case Hour::Night: p.vgradient(m, NIGHT, DUSK_BLUE, 6); break;
    }
}

// One star in five is pure white and the rest are bluish, so 60 stars hold 12 white ones. Each
// star takes two draws from the caller's generator, x before y, and street hands the same
// generator to skyline afterwards, so a different n also rearranges the houses.
void stars(Pic& p, Rng& rng, int n, int max_y) {
    for (int i = 0; i < n; ++i) {
        int x = rng.range(0, p.w() - 1), y = rng.range(0, max_y);
        p.set(x, y, i % 5 == 0 ? WHITE : rgb(0xC8, 0xC8, 0xE8));
    }
}

// Works from the widest circle inward, each one smaller and more opaque than the last. With the
// default 4 rings the radii are r, 0.75r, 0.5r and 0.25r, and the alphas 40, 52, 64 and 76. The
// alpha grows by 12 per ring, so 18 rings (244) is the most that still fits under 255.
void glow(Pic& p, double cx, double cy, double r, Rgba c, int rings = 4) {
    for (int k = rings; k >= 1; --k) p.fill(p.circle(cx, cy, r * k / rings), with_alpha(c, 40 + 12 * (rings - k)));
}

void skyline(Pic& p, Rng& rng, int base, Rgba c, int lo, int hi, bool lit) {
    // Starting a little left of the canvas lets the first house be cut by the edge, so the row
    // does not seem to begin there. The loop ends because each turn moves x on by at least the
    // width of the house just drawn.
    int x = -rng.range(0, 10);
    while (x < p.w()) {
        int w = rng.range(14, 30), h = rng.range(lo, hi);
        p.fill(p.rect(x, base - h, w, h), c);
        if (rng.range(0, 2) == 0) p.fill(p.rect(x + w / 2 - 2, base - h - 5, 4, 5), c);  // a water tank
        // Lit windows take one draw per grid cell, unlit houses none. The same seed therefore
        // gives a different row of houses after the first one when lit is switched, since the
        // widths and heights that follow come from later draws.
        if (lit)
            for (int wy = base - h + 4; wy < base - 4; wy += 6)
                for (int wx = x + 3; wx < x + w - 3; wx += 5)
                    if (rng.range(0, 3) == 0) p.fill(p.rect(wx, wy, 2, 3), with_alpha(WINDOW_GLOW, 200));
        x += w + rng.range(0, 4);
    }
}

void pavement(Pic& p, int y, Hour hour) {
    // Day and Sunset share the last, light stone. The joints, the kerb and the road are all
    // derived from this one colour, so a new hour needs only a new stone here.
    Rgba stone = hour == Hour::Night ? rgb(0x4A, 0x44, 0x50) : (hour == Hour::Dawn ? rgb(0x9A, 0x88, 0x80) : rgb(0xA8, 0x98, 0x88));
    p.fill(p.rect(0, y, p.w(), p.h() - y), stone);
    for (int x = 0; x < p.w(); x += 16) p.fill(p.rect(x, y, 1, 10), darker(stone, 0.12));
    p.fill(p.rect(0, y + 10, p.w(), 1), darker(stone, 0.15));
    p.fill(p.rect(0, y + 10, p.w(), 3), lighter(stone, 0.1));  // the kerb
    Rgba road = darker(stone, 0.35);
    // The road takes what is left under 10 rows of pavement and 3 of kerb. With y at 126 on a 180
    // px picture it begins at row 139 and is 41 rows deep; in the ending, with y at 144, only 23
    // rows remain.
    p.fill(p.rect(0, y + 13, p.w(), p.h() - y - 13), road);
    for (int x = 6; x < p.w(); x += 28) p.fill(p.rect(x, y + 24, 12, 1), mix(road, CREAM, 0.35));
}

void lamp_post(Pic& p, int x, int base, bool lit) {
    p.fill(p.rect(x, base - 46, 2, 46), rgb(0x3A, 0x3A, 0x44));
    p.fill(p.rect(x - 1, base - 3, 4, 3), rgb(0x3A, 0x3A, 0x44));
    p.fill(p.rect(x - 3, base - 49, 8, 3), rgb(0x3A, 0x3A, 0x44));
    p.fill(p.rect(x - 2, base - 46, 6, 3), lit ? WINDOW_GLOW : rgb(0xC8, 0xC0, 0xA8));
    // The glow comes last so that it lies over the post and the lamp head as well as the
    // background.
    if (lit) glow(p, x + 1, base - 44, 12, WINDOW_GLOW, 3);
}

void tree(Pic& p, int x, int base, int size, Rgba leaf) {
    p.fill(p.rect(x - 2, base - size, 5, size), rgb(0x5A, 0x40, 0x2E));
    p.fill(p.line_mask(x, base - size * 0.6, x - size * 0.4, base - size * 0.95, 2), rgb(0x5A, 0x40, 0x2E));
    // Each blob is an x offset, a y offset (negative is up) and a radius, all in units of size, so
    // the crown grows with the trunk. For size 46 the first blob sits 52.9 px above the base with
    // a radius of 20.7.
    const double blobs[][3] = {{0, -1.15, 0.45}, {-0.4, -0.95, 0.38}, {0.4, -0.95, 0.38}, {-0.15, -1.4, 0.32}, {0.25, -1.3, 0.3}};
    for (const auto& b : blobs) {
        Mask m = p.circle(x + b[0] * size, base + b[1] * size, b[2] * size);
        p.shade(m, leaf, 0.2, 0.2);
    }
    // The tree has its own generator, seeded from its position and size, so it takes no draws from
    // the scene's generator and a tree with the same x, size and leaf keeps its pattern when the
    // rest of the scene is changed.
    Rng rng(static_cast<std::uint64_t>(x * 131 + size));
    for (int i = 0; i < size; ++i) {
        int lx = x + rng.range(-size / 2, size / 2), ly = base - size - rng.range(-size / 4, size / 2);
        // Only pixels that still hold the exact leaf colour are lightened. This keeps the speckles
        // off the trunk, the sky and the shaded parts of the crown, and is why fewer than size
        // speckles may show.
        if (p.get(lx, ly) == leaf) p.set(lx, ly, lighter(leaf, 0.3));
    }
}

void lantern(Pic& p, double cx, double top, double r) {
    p.fill(p.rect(static_cast<int>(cx), static_cast<int>(top - 3), 1, 3), rgb(0x3A, 0x2A, 0x1E));
    // The body is centred r below top but is only 0.85r high each way, so its lower edge lies at
    // top + 1.85r, where the lower gold cap and the tassel are placed. For top 12 and r 6 that is
    // 23.1. The three places must change together.
    Mask body = p.ellipse(cx + 0.5, top + r, r, r * 0.85);
    p.shade(body, LANTERN_RED, 0.25, 0.25);
    p.fill(body & p.rect(static_cast<int>(cx), 0, 1, p.h()), darker(LANTERN_RED, 0.2));
    p.fill(p.rect(static_cast<int>(cx - r * 0.5), static_cast<int>(top), static_cast<int>(r) + 1, 1), GOLD);
    p.fill(p.rect(static_cast<int>(cx - r * 0.5), static_cast<int>(top + r * 1.85), static_cast<int>(r) + 1, 1), GOLD);
    p.fill(p.rect(static_cast<int>(cx), static_cast<int>(top + r * 1.85) + 1, 1, 3), GOLD);
    p.fill(p.ellipse(cx - r * 0.25, top + r * 0.8, r * 0.3, r * 0.35), with_alpha(WINDOW_GLOW, 140));
}

void lantern_string(Pic& p, double x0, double y0, double x1, double y1, int n, double r, double sag = 6) {
    for (int i = 0; i <= 60; ++i) {
        double t = i / 60.0;
        // The term sag * 4 * t * (1 - t) is a parabola that is zero at both ends and exactly sag
        // in the middle, so the cord meets its two end points whatever the sag. The lanterns below
        // repeat the same formula to stay on the cord.
        double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t + sag * 4 * t * (1 - t);
        p.set(static_cast<int>(x), static_cast<int>(y), WOOD_LIGHT);
    }
    for (int k = 1; k <= n; ++k) {
        // Dividing by n + 1 leaves a gap at both ends, so no lantern hangs on an end point: six
        // lanterns sit at 1/7 to 6/7 of the way.
        double t = static_cast<double>(k) / (n + 1);
        double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t + sag * 4 * t * (1 - t);
        // The lantern draws its own 3 px cord above top, so placing it 3 px under the string makes
        // the two meet.
        lantern(p, x, y + 3, r);
    }
}

void bunting(Pic& p, double x0, double y0, double x1, double y1, double sag = 5) {
    const Rgba flags[] = {rgb(0xD9, 0x53, 0x4F), GOLD, rgb(0x7F, 0xC2, 0x6B), rgb(0x6F, 0xA8, 0xC8), ORANGE};
    // One flag for every full 9 px of span: 70 px gives 7 flags and 160 px gives 17. A span under
    // 9 px gives none, and the flag loop, the only place that divides by n, is then not entered.
    int n = static_cast<int>(std::abs(x1 - x0) / 9);
    for (int i = 0; i <= 40; ++i) {
        double t = i / 40.0;
        p.set(static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(y0 + (y1 - y0) * t + sag * 4 * t * (1 - t)), rgb(0x3A, 0x2A, 0x1E));
    }
    for (int k = 0; k < n; ++k) {
        // The half step centres each flag in its share of the string, which keeps the first and
        // last ones away from the ends.
        double t = (k + 0.5) / n;
        double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t + sag * 4 * t * (1 - t);
        p.fill(p.poly({{x - 3, y}, {x + 3, y}, {x, y + 6}}), flags[k % 5]);
    }
}

void firework(Pic& p, double cx, double cy, double r, Rgba c) {
    for (int k = 0; k < 12; ++k) {
        // Twelve steps of M_PI / 6 make a full turn. Each spoke starts at 0.4r, which leaves a
        // dark ring between the burst and its bright centre.
        double a = k * M_PI / 6;
        double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        p.fill(p.line_mask(cx + std::cos(a) * r * 0.4, cy + std::sin(a) * r * 0.4, x, y, 1), with_alpha(c, 200));
        p.set(static_cast<int>(x), static_cast<int>(y), WHITE);
    }
    p.fill(p.circle(cx, cy, 1.5), WHITE);
}

// Each streak falls 5 px while drifting 2 px to the left, and its colour carries alpha 110. It
// belongs after any tint of the scene, or the streaks would be darkened with everything else.
void rain(Pic& p, Rng& rng, int n) {
    for (int i = 0; i < n; ++i) {
        int x = rng.range(0, p.w()), y = rng.range(0, p.h());
        p.fill(p.line_mask(x, y, x - 2, y + 5, 1), rgb(0xC8, 0xD8, 0xF0, 110));
    }
}

// Declared ahead because canteen_front puts a steamer on its counter, while the definition stands
// with the interior furniture further down.
void steamer_tower(Pic& p, int cx, int base, int tiers);

// Our canteen's front. grade 0 is the first morning's stall, 3 the famous restaurant
// (which keeps its old wooden board, now in a gilded frame).
void canteen_front(Pic& p, int x, int base, int w, int grade, bool lit) {
    // Every grade adds 4 px, so the front grows from 80 px to 92 at grade 3, which is the height
    // of the rival's. All the parts below are measured from top or base and follow by themselves.
    int h = 80 + grade * 4;
    int top = base - h;
    Rgba wall = rgb(0xB8, 0x8A, 0x5A);
    p.shade(p.rect(x, top, w, h), wall, 0.1, 0.2);
    // As y moves in steps of 5, y / 5 changes parity on each row, and every other row of marks is
    // shifted by 4, half of the 8 px spacing.
    for (int y = top + 4; y < base; y += 5)
        for (int bx = x + ((y / 5) % 2) * 4; bx < x + w; bx += 8) p.set(bx, y, darker(wall, 0.18));
    // a tiled eave, with upturned corners once the shop has grown
    Rgba roof = rgb(0x4A, 0x44, 0x4E);
    p.shade(p.rect(x - 5, top - 7, w + 10, 7), roof, 0.15, 0.25);
    for (int k = 0; k < w + 10; k += 4) p.fill(p.rect(x - 5 + k, top - 7, 1, 7), darker(roof, 0.25));
    if (grade >= 2) {
        p.fill(p.poly({{x - 9, top - 11}, {x - 1, top - 7}, {x - 5, top - 3}}), roof);
        p.fill(p.poly({{x + w + 9, top - 11}, {x + w + 1, top - 7}, {x + w + 5, top - 3}}), roof);
    }
    // the board: warm wood with a flame mark and four blocks for the four characters
    int sw = w - 24, sx = x + 12, sy = top + 4;
    // The gold is a full rectangle 3 px larger than the board on each side. It must come before
    // the board, which covers its middle and leaves only the rim.
    if (grade >= 3) p.shade(p.rect(sx - 3, sy - 3, sw + 6, 20), GOLD, 0.3, 0.25);
    Mask board = p.rect(sx, sy, sw, 14);
    p.shade(board, rgb(0x7A, 0x4E, 0x2E), 0.2, 0.25);
    p.edge(board, WOOD_DARK);
    p.fill(p.poly({{sx + 4, sy + 11}, {sx + 7.5, sy + 3}, {sx + 11, sy + 11}}), ORANGE);
    p.fill(p.poly({{sx + 6, sy + 11}, {sx + 7.5, sy + 7}, {sx + 9, sy + 11}}), DAWN_GOLD);
    // The first 16 px of the board belong to the flame mark and the rest is shared by four blocks.
    // With w at 124 the board is 100 wide and a cell 20, so the blocks are 16 wide and the last
    // one ends 8 px before the board does.
    int cell = (sw - 20) / 4;
    for (int k = 0; k < 4; ++k) p.shade(p.rect(sx + 16 + k * cell, sy + 3, cell - 4, 8), CREAM, 0.1, 0.2);
    // the awning in the canteen's green and cream, scalloped at the hem
    int ay = top + 22;
    // The hem is 4 px wider than the wall on both sides, so the awning seems to lean out. The
    // stripes below are rectangles of full canvas height, and only the & with this mask cuts them
    // to its sloping shape.
    Mask awn = p.poly({{x - 4.0, ay + 9.0}, {x + w + 4.0, ay + 9.0}, {x + w, ay + 0.0}, {x + 0.0, ay + 0.0}});
    for (int k = 0; k < w + 8; k += 8) {
        p.fill(awn & p.rect(x - 4 + k, 0, 4, p.h()), CANTEEN_GREEN);
        p.fill(awn & p.rect(x + k, 0, 4, p.h()), CREAM);
        // Each scallop sits under the middle of its own stripe: green stripes start at x - 4 + k
        // and cream ones at x + k, both 4 px wide. Change the stripe width and these centres have
        // to move too.
        p.fill(p.ellipse(x - 2 + k, ay + 9, 2.5, 2), CANTEEN_GREEN);
        p.fill(p.ellipse(x + 2 + k, ay + 9, 2.5, 2), CREAM);
    }
    p.fill(p.rect(x - 4, ay, w + 8, 1), darker(CANTEEN_GREEN, 0.3));
    // the window with the counter under it, and the door with its cloth curtain
    int wy = ay + 14, door_w = 18, dx = x + w - door_w - 6;
    Rgba inside = lit ? WINDOW_GLOW : rgb(0x5A, 0x4A, 0x40);
    // The window takes the room left of the door with 6 px free on both sides. For w 124 the door
    // begins at x + 100 and the window is 88 wide, from x + 6 to x + 94.
    int ww = dx - x - 12;
    p.fill(p.rect(x + 6, wy, ww, base - 14 - wy), WOOD_DARK);
    // Inset by one pixel over the dark rectangle before it, which leaves that rectangle showing as
    // the window frame.
    p.fill(p.rect(x + 7, wy + 1, ww - 2, base - 16 - wy), inside);
    if (lit) {
        p.fill(p.rect(x + 9, wy + 3, 3, base - 22 - wy), lighter(inside, 0.45));
        for (int k = 0; k < 3; ++k) {  // diners inside, as warm shadows on the glass
            // The diners stand at fixed steps from x, not at shares of the window width. The last
            // body ends near x + 77, so a much narrower front would push them into the door.
            // Inside this loop the local px hides the namespace of the same name.
            int px = x + 40 + k * 16;
            Rgba sil = rgb(0xC8, 0x8A, 0x48);
            p.fill(p.round_rect(px - 5, base - 26, 11, 12, 3), sil);
            p.fill(p.circle(px + 0.5, base - 29, 3.5), sil);
        }
    }
    p.fill(p.rect(x + 6 + ww / 2, wy, 1, base - 14 - wy), WOOD_DARK);
    p.shade(p.rect(x + 4, base - 14, ww + 4, 14), rgb(0x8A, 0x5A, 0x36), 0.2, 0.25);
    p.fill(p.rect(x + 8, base - 8, ww - 4, 1), darker(rgb(0x8A, 0x5A, 0x36), 0.2));
    // The comparison adds one tier for any grade above 0, so the first stall has two and later
    // fronts three. The tower stands on the counter top at base - 14 and is drawn after the window
    // because it covers part of the glass.
    steamer_tower(p, x + 20, base - 14, 2 + (grade > 0));
    p.shade(p.rect(dx - 1, wy - 4, door_w + 2, base - wy + 4), WOOD_DARK, 0.15, 0.2);
    p.fill(p.rect(dx + 1, wy - 2, door_w - 2, base - wy + 2), lit ? mix(inside, ORANGE, 0.3) : rgb(0x4A, 0x3A, 0x30));
    p.shade(p.rect(dx + 1, wy - 2, door_w - 2, 14), rgb(0x2E, 0x4A, 0x7A), 0.15, 0.2);
    p.fill(p.rect(dx + door_w / 2 - 1, wy - 2, 1, 14), rgb(0x22, 0x36, 0x5A));
    p.fill(p.rect(dx + 3, wy + 3, 4, 4), CREAM);
    if (grade >= 1) {
        lantern(p, x + 2, ay + 11, 4);
        lantern(p, x + w - 3, ay + 11, 4);
    }
    // Painted last so that the warm light spreads over the wall, the awning and the door, not only
    // over the panes.
    if (lit) glow(p, x + w / 2.0, wy + 18, w * 0.5, WINDOW_GLOW, 3);
}

// 满嘴香: louder, redder, with a roller shutter (0 up .. 1 down).
void rival_front(Pic& p, int x, int base, int w, double shutter, bool lit) {
    int h = 92, top = base - h;
    p.shade(p.rect(x, top, w, h), rgb(0xD8, 0xC8, 0xB0), 0.1, 0.2);
    for (int y = top + 3; y < base; y += 6) p.fill(p.rect(x, y, w, 1), rgb(0xC8, 0xB8, 0xA0));
    for (int y = top + 3; y < base; y += 12)
        for (int xx = x + (y / 12 % 2) * 6; xx < x + w; xx += 12) p.fill(p.rect(xx, y, 1, 6), rgb(0xC8, 0xB8, 0xA0));
    // the big red sign band with gold studs and a gold trim
    int sy = top + 4;
    Mask band = p.rect(x - 3, sy, w + 6, 22);
    p.shade(band, RIVAL, 0.2, 0.25);
    p.edge(band, GOLD);
    p.edge(band.grown(1) - band.grown(0), darker(RIVAL, 0.4));
    for (int k = 0; k < 3; ++k) {
        // The middle stud sits on the centre line and the others 24 px to each side, whatever the
        // width of the front.
        double cx = x + w / 2.0 - 24 + k * 24;
        p.shade(p.circle(cx, sy + 11, 7), GOLD, 0.3, 0.2);
        p.fill(p.rect(static_cast<int>(cx) - 2, sy + 9, 4, 4), RIVAL);
    }
    for (int k = 0; k < w; k += 6) p.set(x + k, sy + 1, GOLD_LIGHT);  // a row of bulbs
    // the shutter over the opening
    int oy = sy + 30, oh = base - oy;
    // The inside of the shop is painted in full even when the shutter will hide most of it. The
    // shutter goes over it afterwards, so changing its position needs no change here.
    p.fill(p.rect(x + 6, oy, w - 12, oh), lit ? mix(WINDOW_GLOW, RIVAL, 0.3) : rgb(0x3A, 0x30, 0x30));
    if (lit) {
        p.shade(p.rect(x + 10, base - 16, w - 20, 16), rgb(0x8A, 0x22, 0x1A), 0.15, 0.25);
        for (int k = 0; k < 4; ++k) p.fill(p.rect(x + 16 + k * 22, oy + 6, 12, 8), rgb(0xF0, 0xC0, 0x60));
    }
    // The drop is cut to whole pixels. With base at 126 the opening is 58 high, so a shutter of
    // 0.15 covers 8 rows, 0.55 covers 31 and 1.0 all 58. Values should stay within 0 and 1, since
    // a larger one would run down past base.
    int sh = static_cast<int>(oh * shutter);
    p.fill(p.rect(x + 6, oy, w - 12, sh), rgb(0x9A, 0x9C, 0xA4));
    for (int y = oy + 2; y < oy + sh; y += 3) p.fill(p.rect(x + 6, y, w - 12, 1), rgb(0x7A, 0x7C, 0x86));
    p.fill(p.rect(x + 4, oy - 2, w - 8, 3), rgb(0x5A, 0x5C, 0x66));
    // a standing banner
    p.fill(p.rect(x + w + 6, top + 30, 1, h - 30), rgb(0x5A, 0x5C, 0x66));
    p.shade(p.rect(x + w + 7, top + 32, 6, 30), RIVAL, 0.2, 0.2);
    for (int k = 0; k < 3; ++k) p.fill(p.rect(x + w + 9, top + 36 + k * 8, 2, 4), GOLD);
}

void utility_pole(Pic& p, int x, int base) {
    p.shade(p.rect(x, base - 90, 4, 90), rgb(0x7A, 0x70, 0x68), 0.15, 0.25);
    p.fill(p.rect(x - 8, base - 84, 20, 2), rgb(0x5A, 0x52, 0x4A));
    // The two wires run from the left edge of the canvas to the pole and from the pole to the
    // right edge, so the line seems to go on beyond the picture wherever the pole stands.
    p.fill(p.line_mask(0, base - 78, x, base - 83, 1), rgb(0x2A, 0x2A, 0x30));
    p.fill(p.line_mask(x + 4, base - 83, p.w(), base - 76, 1), rgb(0x2A, 0x2A, 0x30));
    p.fill(p.rect(x - 1, base - 50, 6, 9), rgb(0xF0, 0xE8, 0xD8));  // flyers
    p.fill(p.rect(x, base - 48, 4, 1), rgb(0x9A, 0x8A, 0x78));
}

// A figure with its feet on `base`, centred on x.
void put(Pic& p, const std::string& id, int x, int base, bool flip = false) {
    // The figure is drawn anew on each call, and the blit puts its column 30 on x and its row 57
    // on base. These two numbers depend on the layout of the character pictures and must follow it
    // if that changes.
    Pic f = draw_character(id);
    p.blit(f, x - 30, base - 57, flip);
}

// A small faraway person for crowds.
void passer(Pic& p, int x, int base, Rgba coat, Rgba hair) {
    p.fill(p.rect(x - 3, base - 12, 7, 9), coat);
    p.fill(p.rect(x - 2, base - 3, 2, 3), darker(coat, 0.4));
    p.fill(p.rect(x + 1, base - 3, 2, 3), darker(coat, 0.4));
    p.fill(p.circle(x + 0.5, base - 15, 3.2), FACE);
    p.fill(p.ellipse(x + 0.5, base - 17, 3.4, 2), hair);
}


// ---------------------------------------------------------------- interiors

void floor_tiles(Pic& p, int y0, Rgba a, Rgba b) {
    // rows widen toward the viewer; columns fan out from a point above the room
    int h = p.h() - y0;
    double vx = p.w() / 2.0;
    for (int y = y0; y < p.h(); ++y) {
        double t = (y - y0 + 1.0) / h;
        // The square root makes the rows deeper toward the viewer. Row k begins where t reaches (k
        // / 6) squared, so the first row takes 1/36 of the floor and the sixth about 11/36.
        int row = static_cast<int>(std::sqrt(t) * 6);
        for (int x = 0; x < p.w(); ++x) {
            // The divisor grows from just over 0.35 at the wall to 1 at the bottom edge, so a tile
            // is about 8 px wide at the back and 22 at the front, fanning out from the middle
            // column vx.
            double u = (x - vx) / (0.35 + 0.65 * t) / 22.0;
            // Floor is needed because u is negative left of the centre. A plain cast would send
            // everything between -1 and 1 to column 0 and leave one tile of double width in the
            // middle.
            int col = static_cast<int>(std::floor(u));
            // The test is for 0 because row + col can be negative and -1 % 2 is -1 in C++.
            // Comparing with 1 would give the wrong colour to odd sums on the left half.
            p.set(x, y, (row + col) % 2 == 0 ? a : b);
        }
    }
    p.fill(p.rect(0, y0, p.w(), 1), darker(a, 0.3));
}

void plank_floor(Pic& p, int y0, Rgba c) {
    for (int y = y0; y < p.h(); ++y) {
        double t = (y - y0 + 1.0) / (p.h() - y0);
        int row = static_cast<int>(std::sqrt(t) * 9);
        for (int x = 0; x < p.w(); ++x) {
            // Half of the 46 px plank length, so the end joints of neighbouring rows never line
            // up.
            int offset = (row % 2) * 23;
            Rgba v = row % 3 == 0 ? c : (row % 3 == 1 ? darker(c, 0.06) : lighter(c, 0.05));
            if ((x + offset) % 46 == 0) v = darker(c, 0.2);
            p.set(x, y, v);
        }
        // Looks one pixel row ahead with the same formula as t. When the plank number would change
        // there, this is the last pixel row of its plank and is painted over as a dark seam. The
        // formula and the factor 9 must match those used for row.
        double t2 = (y - y0 + 2.0) / (p.h() - y0);
        if (static_cast<int>(std::sqrt(t2) * 9) != static_cast<int>(std::sqrt(t) * 9))
            p.fill(p.rect(0, y, p.w(), 1), darker(c, 0.22));
    }
    p.fill(p.rect(0, y0, p.w(), 2), darker(c, 0.35));
}

// The lower panelling takes the last wainscot_h rows above y1, which is also where the callers
// start the floor. The wall is filled first over the whole height, and the panelling then covers
// its foot.
void back_wall(Pic& p, int y1, Rgba wall, Rgba wainscot, int wainscot_h) {
    p.fill(p.rect(0, 0, p.w(), y1), wall);
    p.dots(p.rect(0, 0, p.w(), y1 - wainscot_h), darker(wall, 0.05), 7);
    p.shade(p.rect(0, y1 - wainscot_h, p.w(), wainscot_h), wainscot, 0.1, 0.15);
    for (int x = 8; x < p.w(); x += 16) p.fill(p.rect(x, y1 - wainscot_h + 2, 1, wainscot_h - 3), darker(wainscot, 0.2));
    p.fill(p.rect(0, y1 - wainscot_h, p.w(), 2), lighter(wainscot, 0.2));
}

void window_view(Pic& p, int x, int y, int w, int h, Hour hour) {
    p.shade(p.rect(x - 3, y - 3, w + 6, h + 6), WOOD_DARK, 0.15, 0.25);
    // The view is painted on a canvas of its own, the size of the pane. Houses and tree may run
    // over its edges and are cut there, so nothing spills onto the frame or the wall.
    Pic view(w, h);
    sky(view, h, hour);
    // Seeded from the window's position, so a window shows the same houses each time and the
    // scene's own random sequence is not disturbed.
    Rng rng(static_cast<std::uint64_t>(x * 7 + y));
    Rgba far = hour == Hour::Night ? rgb(0x2A, 0x2A, 0x48) : (hour == Hour::Sunset ? rgb(0x8A, 0x5A, 0x70) : rgb(0x9A, 0xA8, 0xC0));
    skyline(view, rng, h, far, h / 4, h / 2, hour == Hour::Night || hour == Hour::Sunset);
    if (hour == Hour::Day) tree(view, w - 6, h + 2, h / 2 + 2, rgb(0x6A, 0xA8, 0x4A));
    p.blit(view, x, y);
    p.fill(p.rect(x + w / 2, y, 1, h), WOOD_DARK);
    p.fill(p.rect(x, y + h / 2, w, 1), WOOD_DARK);
    p.fill(p.rect(x - 4, y + h + 3, w + 8, 2), WOOD_LIGHT);
}

// A canteen table seen from the front, its top a little below eye level.
void table(Pic& p, int cx, int top, int w, Rgba wood = rgb(0x9A, 0x6A, 0x40), bool cloth = false) {
    // Back legs come first, then front legs, then the top, so each nearer part covers the upper
    // end of the one behind. The front legs end 27 px below top, which is where the table meets
    // the floor.
    int x = cx - w / 2;
    Rgba legs = darker(wood, 0.3);
    p.shade(p.rect(x + 6, top + 7, 3, 14), darker(legs, 0.2), 0.1, 0.2);  // back legs
    p.shade(p.rect(x + w - 9, top + 7, 3, 14), darker(legs, 0.2), 0.1, 0.2);
    p.shade(p.rect(x + 2, top + 9, 4, 18), legs, 0.15, 0.25);
    p.shade(p.rect(x + w - 6, top + 9, 4, 18), legs, 0.15, 0.25);
    Rgba surface = cloth ? WHITE : wood;
    p.shade(p.poly({{x + 4, top}, {x + w - 4, top}, {x + w, top + 7}, {x, top + 7}}), surface, 0.15, 0.05);
    if (!cloth)
        for (int k = 1; k < 3; ++k) p.fill(p.rect(x + 3, top + k * 2 + 1, w - 6, 1), darker(wood, 0.07));
    if (cloth) {
        Mask drape = p.rect(x - 1, top + 7, w + 2, 11);
        // The cloth hangs 11 px from the front edge and covers the legs drawn earlier, so only
        // their lower ends show.
        p.shade(drape, rgb(0xF4, 0xEE, 0xE2), 0.05, 0.2);
        for (int k = 6; k < w; k += 8) p.fill(p.rect(x + k, top + 9, 1, 9), rgb(0xD8, 0xCC, 0xB8));
        p.fill(p.rect(x - 1, top + 17, w + 2, 1), GOLD);
    } else {
        p.shade(p.rect(x, top + 7, w, 3), darker(wood, 0.18), 0.1, 0.2);
    }
}

void stool(Pic& p, int cx, int top, Rgba c = rgb(0xD9, 0x53, 0x4F)) {
    p.fill(p.line_mask(cx - 5, top + 3, cx - 7, top + 14, 1.6), darker(c, 0.3));
    p.fill(p.line_mask(cx + 5, top + 3, cx + 7, top + 14, 1.6), darker(c, 0.3));
    p.fill(p.line_mask(cx, top + 3, cx, top + 12, 1.4), darker(c, 0.45));
    p.shade(p.ellipse(cx, top + 2, 7.5, 3), c, 0.25, 0.2);
}

void chair(Pic& p, int cx, int top, Rgba c) {
    p.shade(p.rect(cx - 7, top, 14, 13), c, 0.2, 0.25);
    p.fill(p.rect(cx - 5, top + 3, 10, 1), darker(c, 0.2));
    p.fill(p.rect(cx - 5, top + 6, 10, 1), darker(c, 0.2));
    p.shade(p.rect(cx - 8, top + 13, 16, 4), lighter(c, 0.1), 0.2, 0.2);
    p.shade(p.rect(cx - 7, top + 17, 2, 9), darker(c, 0.3), 0.1, 0.2);
    p.shade(p.rect(cx + 5, top + 17, 2, 9), darker(c, 0.3), 0.1, 0.2);
}

// A seated diner behind a table: shoulders and head above the table top.
void diner(Pic& p, int cx, int table_top, Rgba coat, Rgba hair) {
    // The body reaches one row below table_top and would cut into the table's surface. Callers
    // therefore draw the same table once more after the diners, which seats them behind it.
    p.shade(p.round_rect(cx - 6, table_top - 12, 12, 13, 3), coat, 0.2, 0.25);
    p.shade(p.circle(cx, table_top - 17, 5), FACE, 0.15, 0.2);
    // The subtraction cuts the hair off from table_top - 18 downward, so it stays a cap and leaves
    // the face and the eyes, one row lower, free.
    p.shade(p.ellipse(cx, table_top - 20, 5.5, 3.5) - p.rect(0, table_top - 18, p.w(), 10), hair, 0.2, 0.2);
    p.fill(p.rect(cx - 2, table_top - 17, 1, 1), INK);
    p.fill(p.rect(cx + 2, table_top - 17, 1, 1), INK);
}

void bowl_on(Pic& p, int cx, int y, Rgba food) {
    // Only the lower half of the ellipse is kept as the bowl's side. The food and the pale rim are
    // then drawn as a flat ellipse at y. Callers pass y one row above the table top: 139 for a
    // table at 140.
    p.shade(p.ellipse(cx, y + 1, 5, 3.5) - p.rect(0, 0, p.w(), y + 1), rgb(0xF4, 0xEF, 0xE4), 0.1, 0.25);
    p.shade(p.ellipse(cx, y, 5, 2), food, 0.2, 0.1);
    p.edge(p.ellipse(cx, y, 5, 2), rgb(0xF4, 0xEF, 0xE4));
}

void steam_puffs(Pic& p, int x, int y) {
    // Three puffs rise in steps of 5 px, swaying between -1 and +2 and narrowing from a radius of
    // 3 to 2.
    for (int k = 0; k < 3; ++k) p.fill(p.ellipse(x + (k % 2 ? 2 : -1), y - k * 5, 3 - k * 0.5, 2.2), rgb(0xFF, 0xF8, 0xF0, 110));
}

void steamer_tower(Pic& p, int cx, int base, int tiers) {
    for (int k = 0; k < tiers; ++k) {
        Mask t = p.rect(cx - 9, base - 6 - k * 6, 18, 6);
        p.shade(t, rgb(0xD9, 0xB2, 0x6A), 0.2, 0.28);
        p.fill(p.rect(cx - 9, base - 3 - k * 6, 18, 1), rgb(0xB8, 0x90, 0x4A));
    }
    // The lid is the upper half of an ellipse sitting on the topmost tier, 6 px up for every tier.
    // Four tiers on a counter at 97 put it at row 73. With base as the surface the tower stands
    // on, it can be set on any counter.
    Mask lid = p.ellipse(cx, base - tiers * 6, 9, 3.5) - p.rect(0, base - tiers * 6 + 1, p.w(), 10);
    p.shade(lid, rgb(0xE8, 0xC8, 0x80), 0.2, 0.2);
    steam_puffs(p, cx - 3, base - tiers * 6 - 5);
    steam_puffs(p, cx + 4, base - tiers * 6 - 8);
}

void stove(Pic& p, int x, int base, int w) {
    p.shade(p.rect(x, base - 22, w, 22), rgb(0x8A, 0x8C, 0x94), 0.15, 0.25);
    p.fill(p.rect(x, base - 22, w, 3), rgb(0x5A, 0x5C, 0x64));
    // One burner for each full 22 px of width, so 44 gives two, and a stove narrower than 22 gets
    // none.
    for (int k = 0; k < w / 22; ++k) {
        int cx = x + 11 + k * 22;
        p.fill(p.rect(cx - 5, base - 15, 10, 7), rgb(0x3A, 0x34, 0x34));
        p.fill(p.poly({{cx - 3.0, base - 8.0}, {cx + 0.0, base - 14.0}, {cx + 3.0, base - 8.0}}), ORANGE);
        p.fill(p.poly({{cx - 1.5, base - 8.0}, {cx + 0.0, base - 11.0}, {cx + 1.5, base - 8.0}}), DAWN_GOLD);
        // Only the lower half of the ellipse remains, so the wok hangs from the stove top into its
        // front instead of standing above it.
        Mask wok = p.ellipse(cx, base - 22, 9, 5) - p.rect(0, 0, p.w(), base - 22);
        p.shade(wok, rgb(0x3C, 0x3A, 0x3E), 0.15, 0.25);
        p.fill(p.line_mask(cx + 8, base - 23, cx + 14, base - 26, 2), WOOD);
        steam_puffs(p, cx, base - 28);
    }
}

void menu_board(Pic& p, int x, int y, int w, int h) {
    p.shade(p.rect(x - 2, y - 2, w + 4, h + 4), WOOD_DARK, 0.15, 0.25);
    p.fill(p.rect(x, y, w, h), rgb(0x2E, 0x3A, 0x30));
    // rows of dishes: a coloured dot and a chalk line for the name, no letters
    const Rgba dots[] = {GOLD, rgb(0xD9, 0x53, 0x4F), GREEN, ORANGE, CREAM};
    int row = 0;
    for (int yy = y + 4; yy + 3 < y + h; yy += 6, ++row) {
        p.fill(p.rect(x + 3, yy, 3, 3), dots[row % 5]);
        // The remainder shortens the lines by 0, 7, 2, 9, 4 and so on, which looks irregular
        // without a random draw. The longest line ends 3 px before the gold price mark. A board
        // under about 30 px wide would leave some rows no length at all.
        int len = w - 18 - (row * 7) % 12;
        p.fill(p.rect(x + 8, yy + 1, len, 1), rgb(0xE8, 0xE4, 0xD8));
        p.fill(p.rect(x + w - 7, yy + 1, 4, 1), GOLD);
    }
}

void hanging_sign(Pic& p, int cx, int y, int w, bool gilded) {
    p.fill(p.rect(cx - w / 2 + 4, y - 6, 1, 6), rgb(0x3A, 0x2A, 0x1E));
    p.fill(p.rect(cx + w / 2 - 5, y - 6, 1, 6), rgb(0x3A, 0x2A, 0x1E));
    Mask board = p.rect(cx - w / 2, y, w, 14);
    p.shade(board, gilded ? GOLD : rgb(0x7A, 0x4E, 0x2E), 0.3, 0.25);
    p.edge(board, gilded ? rgb(0xA0, 0x70, 0x20) : WOOD_DARK);
    p.fill(p.rect(cx - w / 2 + 3, y + 3, w - 6, 8), gilded ? rgb(0x8A, 0x22, 0x1A) : rgb(0x5A, 0x3C, 0x26));
    // four blocks stand for the shop's four characters
    for (int k = 0; k < 4; ++k) p.fill(p.rect(cx - 15 + k * 8, y + 5, 6, 4), gilded ? GOLD_LIGHT : CREAM);
}

// ---------------------------------------------------------------- the dining room

void light_patch(Pic& p, std::vector<Pt> quad, Rgba c) { p.fill(p.poly(quad), c); }

void ceiling_lamp(Pic& p, int cx, int y) {
    p.fill(p.rect(cx, 0, 1, y), rgb(0x3A, 0x2A, 0x1E));
    p.shade(p.poly({{cx - 8, y + 6}, {cx + 9, y + 6}, {cx + 4, y}, {cx - 3, y}}), rgb(0x4E, 0x7C, 0x6A), 0.25, 0.25);
    p.fill(p.rect(cx - 2, y + 6, 5, 2), WINDOW_GLOW);
    glow(p, cx + 0.5, y + 8, 16, WINDOW_GLOW, 3);
}

void shelf(Pic& p, int x, int y, int w) {
    p.shade(p.rect(x, y, w, 3), WOOD, 0.2, 0.25);
    const Rgba jars[] = {rgb(0xD9, 0x53, 0x4F), rgb(0xE8, 0xC8, 0x70), rgb(0x4A, 0x29, 0x16), rgb(0x7F, 0xC2, 0x6B)};
    // Jars stand 8 px apart for as long as they fit: a shelf of 50 gets six and one of 80 gets
    // ten. Colour repeats after four jars and height after three, so the pattern repeats only
    // after twelve.
    for (int k = 0; k * 8 + 6 < w; ++k) {
        Rgba c = jars[k % 4];
        int h = 7 + (k % 3);
        p.shade(p.rect(x + 2 + k * 8, y - h, 6, h), c, 0.2, 0.25);
        p.fill(p.rect(x + 2 + k * 8, y - h, 6, 2), darker(c, 0.3));
    }
}

// Returns a new picture for the stage letters A, B and C; any other value gives the last and
// grandest room. Each branch goes from the wall to the floor and then to the furniture, because
// counters and tables cross the line where wall and floor meet.
Pic lobby(char stage) {
    Pic p(LOBBY_W, LOBBY_H);
    if (stage == 'A') {
        // a tiny breakfast stall: a plaster wall with a morning window, the steamer on its
        // counter at the left, a folding table and stools
        back_wall(p, 132, PLASTER, rgb(0x9A, 0x6A, 0x48), 28);
        p.fill(p.rect(0, 0, p.w(), 7), WOOD_DARK);
        for (int x = 6; x < p.w(); x += 40) p.shade(p.rect(x, 7, 6, 4), WOOD_DARK, 0.1, 0.2);
        window_view(p, 100, 24, 70, 52, Hour::Dawn);
        shelf(p, 186, 52, 50);
        floor_tiles(p, 132, rgb(0xA8, 0x98, 0x88), rgb(0x9A, 0x8A, 0x7C));
        // The patch starts under the window and spreads down and to the right, as slanting light
        // would. Its colour is mostly transparent, and it must follow the floor tiles, which would
        // otherwise cover it.
        light_patch(p, {{104, 133}, {168, 133}, {190, 175}, {110, 175}}, rgb(0xFF, 0xE8, 0xB0, 50));
        // the stall counter with its steamer tower, a pot of soy milk and a basket of youtiao
        p.shade(p.rect(4, 100, 80, 50), rgb(0x8A, 0x5A, 0x36), 0.15, 0.25);
        p.shade(p.rect(2, 97, 84, 5), rgb(0xB8, 0x8A, 0x5A), 0.2, 0.2);
        p.fill(p.rect(10, 114, 68, 1), darker(rgb(0x8A, 0x5A, 0x36), 0.2));
        p.fill(p.rect(10, 130, 68, 1), darker(rgb(0x8A, 0x5A, 0x36), 0.2));
        // The tower and the pot both end at row 97, the top of the counter. If the counter moves,
        // everything standing on it has to move by the same amount.
        steamer_tower(p, 24, 97, 4);
        p.shade(p.rect(48, 82, 18, 15), rgb(0xA9, 0xB1, 0xB6), 0.2, 0.25);
        p.fill(p.ellipse(57, 82, 9, 2.5), rgb(0xF2, 0xEA, 0xD6));
        steam_puffs(p, 57, 76);
        p.shade(p.ellipse(77, 94, 7, 3), rgb(0xC8, 0xA0, 0x60), 0.2, 0.2);
        for (int k = 0; k < 3; ++k) p.shade(p.round_rect(72 + k * 3, 86 - k, 3, 9, 1), rgb(0xD6, 0x95, 0x35), 0.3, 0.2);
        stool(p, 44, 160);
        stool(p, 112, 168, rgb(0x6F, 0xA8, 0xC8));
        // a calendar and a towel on a hook: a lived-in wall. The calendar hangs left of
        // the window, clear of the customer's name tag over the right-hand wall.
        p.shade(p.rect(42, 34, 18, 24), WHITE, 0.05, 0.2);
        p.fill(p.rect(42, 34, 18, 5), rgb(0xD9, 0x53, 0x4F));
        for (int k = 0; k < 3; ++k) p.fill(p.rect(45, 42 + k * 5, 12, 1), rgb(0x9A, 0x8A, 0x78));
        p.fill(p.rect(30, 30, 2, 2), WOOD_DARK);
        p.shade(p.rect(26, 32, 10, 18), rgb(0xF2, 0xEE, 0xE6), 0.1, 0.2);
        p.fill(p.rect(26, 42, 10, 2), rgb(0x6F, 0xA8, 0xC8));
        lantern(p, 80, 12, 6);
    } else if (stage == 'B') {
        // a small canteen: cream walls, a menu board, two tables with stools
        back_wall(p, 128, rgb(0xF0, 0xE0, 0xC0), rgb(0x7A, 0x9A, 0x6A), 32);
        p.fill(p.rect(0, 0, p.w(), 6), WOOD_DARK);
        menu_board(p, 16, 20, 74, 54);
        window_view(p, 116, 26, 60, 46, Hour::Day);
        hanging_sign(p, 214, 22, 44, false);
        ceiling_lamp(p, 60, 2);
        ceiling_lamp(p, 190, 2);
        plank_floor(p, 128, rgb(0xB0, 0x80, 0x54));
        light_patch(p, {{118, 129}, {176, 129}, {196, 160}, {122, 160}}, rgb(0xFF, 0xF0, 0xC8, 45));
        table(p, 56, 140, 64);
        stool(p, 32, 164);
        stool(p, 80, 164);
        bowl_on(p, 46, 139, rgb(0xF5, 0xD3, 0x5A));
        bowl_on(p, 64, 139, rgb(0xE8, 0x6A, 0x40));
        p.fill(p.rect(54, 136, 1, 5), rgb(0xE0, 0xC0, 0x80));
        p.fill(p.rect(56, 136, 1, 5), rgb(0xE0, 0xC0, 0x80));
        table(p, 132, 156, 52);
        stool(p, 112, 180);
        stool(p, 152, 180);
        bowl_on(p, 132, 155, rgb(0xF2, 0xEA, 0xD6));
        // a potted plant by the door and a clock
        p.shade(p.rect(234, 110, 14, 16), rgb(0xB8, 0x6A, 0x3A), 0.2, 0.25);
        for (int k = 0; k < 5; ++k) p.shade(p.ellipse(236 + k * 2.5, 102 - (k % 2) * 5, 4, 7), rgb(0x5E, 0xA8, 0x3E), 0.2, 0.2);
        p.shade(p.circle(102, 88, 6), WHITE, 0.1, 0.25);
        p.edge(p.circle(102, 88, 6), WOOD_DARK);
        p.fill(p.rect(102, 84, 1, 4), INK);
        p.fill(p.rect(102, 88, 3, 1), INK);
    } else if (stage == 'C') {
        // a busy restaurant: wood panelling, a lattice window, red lanterns in a row
        Rgba panel = rgb(0xC8, 0x98, 0x68);
        back_wall(p, 126, panel, rgb(0x6A, 0x3A, 0x22), 36);
        for (int x = 0; x < p.w(); x += 20) p.fill(p.rect(x, 8, 2, 82), darker(panel, 0.15));
        p.fill(p.rect(0, 0, p.w(), 8), WOOD_DARK);
        window_view(p, 22, 26, 62, 46, Hour::Sunset);
        // The lattice repeats the numbers of the window call above (22, 26, 62 by 46), so both
        // must be changed together. It goes on after the view, with a little of the sky showing
        // through the bars.
        for (int x = 22; x < 84; x += 6) p.fill(p.rect(x, 26, 1, 46), with_alpha(WOOD_DARK, 210));
        for (int y = 26; y < 72; y += 6) p.fill(p.rect(22, y, 62, 1), with_alpha(WOOD_DARK, 210));
        menu_board(p, 104, 22, 56, 40);
        // the kitchen pass with a cloth curtain and dishes waiting
        p.shade(p.rect(176, 20, 66, 54), rgb(0x3A, 0x2A, 0x1E), 0.05, 0.1);
        p.fill(p.rect(178, 44, 62, 28), rgb(0x8A, 0x5A, 0x36));
        glow(p, 209, 56, 20, WINDOW_GLOW, 3);
        // The curtain is four strips of 15 px, and k > 1 pushes the last two one pixel to the
        // right. This leaves column 208 open as a slit between the halves. The warm glow is
        // painted before, so the cloth hangs in front of it.
        for (int k = 0; k < 4; ++k) p.shade(p.rect(178 + k * 15 + (k > 1), 20, 15, 22), k % 2 ? rgb(0x2E, 0x4A, 0x7A) : rgb(0x34, 0x52, 0x84), 0.15, 0.2);
        for (int k = 0; k < 4; ++k) p.fill(p.rect(183 + k * 15, 28, 5, 5), CREAM);
        p.shade(p.rect(174, 72, 70, 4), rgb(0xB8, 0x8A, 0x5A), 0.2, 0.2);
        bowl_on(p, 192, 71, rgb(0xE8, 0x6A, 0x40));
        bowl_on(p, 210, 71, rgb(0xF5, 0xD3, 0x5A));
        bowl_on(p, 228, 71, rgb(0x6B, 0xBF, 0x47));
        lantern_string(p, 0, 10, p.w(), 10, 6, 6, 8);
        plank_floor(p, 126, rgb(0x9A, 0x6A, 0x44));
        // a full table at the back, then two near ones
        table(p, 150, 112, 70);
        diner(p, 130, 112, rgb(0x6F, 0xA8, 0xC8), rgb(0x2E, 0x24, 0x22));
        diner(p, 150, 112, rgb(0xE8, 0x93, 0x3C), rgb(0x6A, 0x42, 0x2A));
        diner(p, 170, 112, rgb(0x8A, 0x5A, 0x9A), rgb(0x2E, 0x24, 0x22));
        // The same table again, now over the diners, so that they sit behind it. Its numbers must
        // equal those of the first call, and the bowls have to wait until after this one.
        table(p, 150, 112, 70);
        bowl_on(p, 140, 111, rgb(0xC8, 0x34, 0x1E));
        bowl_on(p, 160, 111, rgb(0xF5, 0xD3, 0x5A));
        // The chairs come before their table because the two overlap at its ends, and the table
        // should stand in front.
        chair(p, 22, 134, rgb(0x7A, 0x4A, 0x2A));
        chair(p, 90, 134, rgb(0x7A, 0x4A, 0x2A));
        table(p, 56, 140, 64);
        bowl_on(p, 46, 139, rgb(0xC8, 0x34, 0x1E));
        bowl_on(p, 64, 139, rgb(0x6B, 0xBF, 0x47));
        table(p, 136, 162, 56);
        bowl_on(p, 136, 161, rgb(0xF0, 0xC7, 0x9E));
    } else {
        // a famous restaurant: red pillars, a gilded plaque, palace lanterns, white tablecloths
        back_wall(p, 124, rgb(0xE8, 0xD0, 0xA8), rgb(0x8A, 0x22, 0x1A), 34);
        for (int x : {0, 244}) p.shade(p.rect(x, 0, 12, 124), rgb(0xB8, 0x2A, 0x24), 0.2, 0.25);
        p.fill(p.rect(0, 0, p.w(), 10), rgb(0x8A, 0x22, 0x1A));
        for (int x = 0; x < p.w(); x += 8) p.fill(p.rect(x, 10, 4, 3), GOLD);
        // the gilded plaque over carved screens
        Mask plaque = p.rect(70, 20, 116, 26);
        // The red rim is the plaque grown by 2 px and filled whole. The gold goes on top and
        // leaves only the border visible.
        p.shade(plaque.grown(2), rgb(0x8A, 0x22, 0x1A), 0.2, 0.25);
        p.shade(plaque, GOLD, 0.3, 0.25);
        p.fill(p.rect(74, 24, 108, 18), rgb(0x7A, 0x1A, 0x14));
        for (int k = 0; k < 4; ++k) p.shade(p.rect(88 + k * 22, 27, 14, 12), GOLD_LIGHT, 0.2, 0.3);
        for (int k = 0; k < 5; ++k) {
            int x = 40 + k * 36;
            p.shade(p.rect(x, 56, 32, 46), rgb(0x6A, 0x2A, 0x1A), 0.1, 0.2);
            for (int y = 60; y < 98; y += 8)
                for (int xx = x + 4; xx < x + 28; xx += 8) p.edge(p.rect(xx, y, 6, 6), GOLD);
        }
        for (int k = 0; k < 4; ++k) {
            int x = 30 + k * 66;
            p.fill(p.rect(x, 0, 1, 16), rgb(0x3A, 0x2A, 0x1E));
            // The glow precedes the lantern, so the red body stays strong against its own light.
            // The lanterns at x 96 and 162 hang in front of the plaque, which is why this loop
            // follows it.
            glow(p, x + 0.5, 23, 18, WINDOW_GLOW, 3);
            p.shade(p.rect(x - 7, 16, 15, 14), LANTERN_RED, 0.3, 0.25);
            p.fill(p.rect(x - 8, 15, 17, 2), GOLD);
            p.fill(p.rect(x - 8, 29, 17, 2), GOLD);
            p.fill(p.rect(x - 1, 31, 3, 5), GOLD);
        }
        floor_tiles(p, 124, rgb(0x8A, 0x2A, 0x22), rgb(0x7A, 0x22, 0x1C));
        for (int y = 140; y < p.h(); y += 18) p.fill(p.rect(0, y, p.w(), 1), with_alpha(GOLD, 120));
        table(p, 150, 108, 66, rgb(0x9A, 0x6A, 0x40), true);
        diner(p, 136, 108, rgb(0x3A, 0x4A, 0x6A), rgb(0x2E, 0x24, 0x22));
        diner(p, 164, 108, rgb(0xE8, 0xD8, 0xB8), rgb(0x6A, 0x42, 0x2A));
        // Repeats the table to cover the lower edge of the two guests, as in the busy restaurant;
        // the tablecloth then lies in front of them.
        table(p, 150, 108, 66, rgb(0x9A, 0x6A, 0x40), true);
        bowl_on(p, 150, 107, rgb(0x9A, 0x40, 0x18));
        table(p, 56, 140, 68, rgb(0x9A, 0x6A, 0x40), true);
        bowl_on(p, 44, 139, rgb(0xC8, 0x34, 0x1E));
        bowl_on(p, 60, 139, rgb(0xF5, 0xD3, 0x5A));
        p.shade(p.ellipse(72, 138, 4, 3), rgb(0x4E, 0x7C, 0xB0), 0.3, 0.2);  // a teapot
        table(p, 134, 162, 56, rgb(0x9A, 0x6A, 0x40), true);
        bowl_on(p, 134, 161, rgb(0xE8, 0x80, 0x30));
        // a tall vase with a plant
        p.shade(p.ellipse(232, 150, 8, 12), rgb(0x4E, 0x7C, 0xB0), 0.3, 0.25);
        p.fill(p.rect(226, 146, 12, 2), WHITE);
        for (int k = 0; k < 5; ++k) p.shade(p.ellipse(228 + k * 2, 130 - (k % 2) * 5, 4, 7), rgb(0x5E, 0xA8, 0x3E), 0.2, 0.2);
    }
    return p;
}

// ---------------------------------------------------------------- full-screen scenes

// Multiplies every pixel toward a colour: the light of the hour over a finished set.
void tint(Pic& p, Rgba c, double amount) {
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x) {
            Rgba v = p.get(x, y);
            // Multiplying can only darken a channel, and alpha is kept as it was. The amount sets
            // how far the pixel moves to that result: a channel of 200 under a light of 112
            // multiplies to 87, and an amount of 0.55 leaves about 138. Repeated tints add up.
            Rgba m = rgb(v.r * c.r / 255, v.g * c.g / 255, v.b * c.b / 255, v.a);
            p.set(x, y, mix(v, m, amount));
        }
}

constexpr int STREET = 126;  // where the shop fronts meet the pavement

// The settings of one street picture; scenes change only what differs from these defaults. The
// canteen spans x 24 to 148 and the rival 182 to 294, and the 34 px between them hold the lamp
// post or the utility pole, which are placed by fixed numbers in the scenes.
struct StreetSet {
    Hour hour = Hour::Dawn;
    int grade = 1;
    double shutter = 0.3;
    bool canteen_lit = true, rival_lit = false;
    int base = STREET;
    int canteen_x = 24, canteen_w = 124, rival_x = 182, rival_w = 112;
};

// Builds the street from far to near: sky, moon and stars, distant roofs, neighbouring houses, the
// two fronts and the pavement. The seed fixes the stars and the roofs. Figures and props are left
// to the caller, who must add them afterwards or the set would cover them.
void street(Pic& p, const StreetSet& set, std::uint64_t seed) {
    Rng rng(seed);
    sky(p, set.base, set.hour);
    if (set.hour == Hour::Dawn) glow(p, 160, set.base - 30, 70, rgb(0xFF, 0xE0, 0xA0), 5);
    if (set.hour == Hour::Night) {
        stars(p, rng, 60, 70);
        p.shade(p.circle(272, 22, 8), rgb(0xF8, 0xF0, 0xD0), 0.2, 0.1);
    }
    Rgba far = set.hour == Hour::Night ? rgb(0x2A, 0x2A, 0x4A) : (set.hour == Hour::Dawn ? rgb(0x8A, 0x78, 0xA0) : rgb(0xA0, 0xA8, 0xC0));
    skyline(p, rng, set.base - 20, far, 20, 50, set.hour == Hour::Night || set.hour == Hour::Dawn);
    // neighbouring houses at both ends
    Rgba house = set.hour == Hour::Night ? rgb(0x4A, 0x40, 0x50) : rgb(0x9A, 0x84, 0x7A);
    // The end houses are placed from the edges of the two shops, so they follow if a shop is moved
    // or widened. The right one starts 16 px past the rival's wall to leave room for its standing
    // banner, and is simply made wider than the space that remains.
    p.shade(p.rect(0, set.base - 100, set.canteen_x - 6, 100), house, 0.1, 0.2);
    p.shade(p.rect(set.rival_x + set.rival_w + 16, set.base - 108, p.w(), 108), house, 0.1, 0.2);
    for (int y = set.base - 92; y < set.base - 10; y += 20) {
        p.fill(p.rect(4, y, 10, 12), set.hour == Hour::Night ? with_alpha(WINDOW_GLOW, 200) : rgb(0x6A, 0x7A, 0x9A));
        p.fill(p.rect(set.rival_x + set.rival_w + 22, y, 4, 12), rgb(0x6A, 0x7A, 0x9A));
    }
    canteen_front(p, set.canteen_x, set.base, set.canteen_w, set.grade, set.canteen_lit);
    rival_front(p, set.rival_x, set.base, set.rival_w, set.shutter, set.rival_lit);
    pavement(p, set.base, set.hour);
}

// The canteen inside at chapter scale: wall to y 118, then the floor.
void interior(Pic& p, Hour outside, bool night) {
    back_wall(p, 118, rgb(0xF0, 0xE0, 0xC0), rgb(0x7A, 0x9A, 0x6A), 30);
    p.fill(p.rect(0, 0, p.w(), 6), WOOD_DARK);
    window_view(p, 118, 24, 70, 50, outside);
    menu_board(p, 20, 22, 68, 50);
    plank_floor(p, 118, rgb(0xB0, 0x80, 0x54));
    // the window throws its light on the floor: pale by day, orange at sunset
    if (outside == Hour::Day) light_patch(p, {{118, 119}, {188, 119}, {214, 150}, {124, 150}}, rgb(0xFF, 0xF4, 0xD8, 50));
    if (outside == Hour::Sunset) {
        // The sunset tint colours the finished room first and the patch of light follows, so the
        // patch keeps its full strength. The other way round it would be dulled with the floor.
        tint(p, rgb(0xFF, 0xC0, 0x88), 0.22);
        light_patch(p, {{118, 119}, {188, 119}, {236, 146}, {140, 146}}, rgb(0xFF, 0xB0, 0x60, 60));
    }
    if (night) tint(p, rgb(0x70, 0x78, 0xB8), 0.55);
    // The lamp comes after the tints in here so that its light is not darkened by them. Doors,
    // counters and figures are added by the chapters later and do not receive these tints either.
    ceiling_lamp(p, 226, 2);
}

void door(Pic& p, int x, Hour outside) {
    p.shade(p.rect(x - 3, 28, 48, 92), WOOD_DARK, 0.15, 0.25);
    // As in window_view, a separate canvas cuts the street view to the opening. Its ground starts
    // at row 70, and the fixed seed below shows the same houses at each visit, though at night the
    // lit windows change the draws.
    Pic view(42, 88);
    sky(view, 88, outside);
    Rng rng(9);
    skyline(view, rng, 70, outside == Hour::Night ? rgb(0x2A, 0x2A, 0x48) : rgb(0xA8, 0xA0, 0xB0), 14, 30, outside == Hour::Night);
    view.fill(view.rect(0, 70, 42, 18), outside == Hour::Night ? rgb(0x4A, 0x44, 0x50) : rgb(0xA8, 0x98, 0x88));
    p.blit(view, x, 31);
    p.fill(p.rect(x + 20, 31, 2, 88), with_alpha(WOOD_DARK, 160));
}

void counter_stove(Pic& p, int x, int w) {
    p.shade(p.rect(x, 92, w, 30), rgb(0x8A, 0x5A, 0x36), 0.15, 0.25);
    p.shade(p.rect(x - 2, 89, w + 4, 4), rgb(0xB8, 0x8A, 0x5A), 0.2, 0.2);
    // The stove stands on the counter, whose top is at 89. It is limited to 44 px, so it has at
    // most two burners however long the counter is.
    stove(p, x + 4, 89, std::min(w - 8, 44));
}

void notice(Pic& p, int x, int y) {
    p.shade(p.rect(x, y, 14, 18), WHITE, 0.05, 0.2);
    p.fill(p.rect(x + 2, y + 3, 10, 2), rgb(0xD9, 0x53, 0x4F));
    for (int k = 0; k < 4; ++k) p.fill(p.rect(x + 2, y + 7 + k * 3, 10 - (k % 2) * 3, 1), rgb(0x7A, 0x6A, 0x5A));
}

Pic title() {
    Pic p(SCREEN_W, SCREEN_H);
    StreetSet set;
    set.hour = Hour::Dawn;
    set.grade = 1;
    set.shutter = 0.55;
    street(p, set, 101);
    // From here on the props are laid over the finished street. The lamp post at x 164 stands in
    // the gap between the two shop fronts.
    tree(p, 16, STREET + 6, 46, rgb(0x5E, 0x8E, 0x4A));
    lamp_post(p, 164, STREET + 8, true);
    // a cat asleep on the step
    p.shade(p.ellipse(156, STREET + 2, 6, 3), rgb(0xE8, 0x93, 0x3C), 0.2, 0.2);
    p.shade(p.circle(151, STREET, 2.6), rgb(0xE8, 0x93, 0x3C), 0.2, 0.2);
    return p;
}

Pic ending() {
    Pic p(SCREEN_W, SCREEN_H);
    StreetSet set;
    set.hour = Hour::Night;
    set.grade = 3;
    set.shutter = 1.0;
    // Both fronts and the pavement hang on base, so this lowers the whole set by 18 px. The props
    // below use set.base instead of STREET for the same reason. The canteen's wall then begins at
    // row 52, and the fireworks stay above it.
    set.base = 144;  // more sky for the fireworks
    street(p, set, 202);
    firework(p, 64, 24, 13, GOLD);
    firework(p, 166, 16, 10, rgb(0xF0, 0x90, 0xA8));
    firework(p, 236, 28, 12, rgb(0x7F, 0xC2, 0x6B));
    notice(p, 230, set.base - 38);
    lantern_string(p, 0, 36, p.w(), 36, 9, 4, 8);
    Rng rng(5);
    const Rgba coats[] = {rgb(0x6F, 0xA8, 0xC8), rgb(0xE8, 0x93, 0x3C), rgb(0x8A, 0x5A, 0x9A), rgb(0x7F, 0xC2, 0x6B), rgb(0xD9, 0x53, 0x4F)};
    // The places are 20 px apart and move by 3 at most, so neighbours keep at least 14 px between
    // their centres and do not overlap, though the three depths are not drawn in order from back
    // to front.
    for (int k = 0; k < 16; ++k) passer(p, 8 + k * 20 + rng.range(-3, 3), set.base + 12 + (k % 3) * 6, coats[k % 5], rgb(0x2E, 0x24, 0x22));
    return p;
}

// Each case is a complete picture: first the set, then figures and props from back to front. Any
// number other than 1 to 9 falls to the last chapter's picture, so a wrong number still returns a
// full scene.
Pic chapter(int n) {
    Pic p(SCREEN_W, SCREEN_H);
    switch (n) {
        case 1: {  // the first morning: the stall opens, the rival's shutter goes up, a girl peeks
            StreetSet set;
            set.grade = 0;
            set.shutter = 0.15;
            set.rival_lit = true;
            street(p, set, 1);
            tree(p, 14, STREET + 6, 44, rgb(0x5E, 0x8E, 0x4A));
            put(p, "chef", 70, STREET + 10);
            put(p, "wangayi", 112, STREET + 12);
            put(p, "hemanchang", 232, STREET + 12);
            put(p, "linxiaoman", 160, STREET + 8);
            // The pole is drawn after the girl and only 4 px to the right of her centre, so it
            // hides part of her and she seems to peek from behind it.
            utility_pole(p, 164, STREET + 10);
            break;
        }
        case 2: {  // a helper at the door
            interior(p, Hour::Day, false);
            door(p, 250, Hour::Day);
            counter_stove(p, 18, 80);
            put(p, "chef", 64, 128);
            put(p, "waitress", 272, 130);
            p.shade(p.rect(252, 100, 7, 6), rgb(0xF4, 0xEC, 0xD8), 0.1, 0.3);  // the crumpled note
            put(p, "wangayi", 196, 134);
            break;
        }
        case 3: {  // homework by the warm stove, coins on the table, her drawing on the till
            interior(p, Hour::Sunset, false);
            counter_stove(p, 200, 100);
            put(p, "chef", 246, 124);
            put(p, "linxiaoman", 110, 136);
            // The table follows the girl so that it covers her lower half and she sits behind it.
            // The book and the coins come next, with the book's lower edge on the table top at
            // 116.
            table(p, 106, 116, 62);
            p.shade(p.rect(94, 111, 12, 5), WHITE, 0.05, 0.25);  // the exercise book
            p.fill(p.rect(100, 111, 1, 5), rgb(0x9A, 0x8A, 0x78));
            // Each coin lies one pixel higher than the one before, and the two golds alternate, so
            // the thin ellipses read as a stack.
            for (int k = 0; k < 4; ++k) p.fill(p.ellipse(128, 115 - k, 3, 1.2), k % 2 ? GOLD : rgb(0xC8, 0x8A, 0x2E));
            // the drawing pinned to the wall
            p.shade(p.rect(36, 80, 22, 16), WHITE, 0.05, 0.2);
            p.fill(p.rect(40, 88, 6, 4), rgb(0x3C, 0x3A, 0x3E));
            p.fill(p.circle(50, 86, 2), rgb(0xF6, 0xCF, 0xAE));
            p.fill(p.rect(49, 88, 3, 5), rgb(0xD9, 0x53, 0x4F));
            p.fill(p.rect(40, 82, 3, 3), GOLD);
            break;
        }
        case 4: {  // Wangayi at her window seat with a bowl of pumpkin congee
            interior(p, Hour::Sunset, false);
            put(p, "wangayi", 150, 130);
            table(p, 150, 110, 70);
            bowl_on(p, 150, 109, rgb(0xE9, 0xA0, 0x3F));
            steam_puffs(p, 150, 102);
            put(p, "chef", 228, 136);
            put(p, "waitress", 276, 140);
            break;
        }
        case 5: {  // the reporter in the open kitchen
            back_wall(p, 118, rgb(0xE8, 0xEC, 0xE8), rgb(0xD0, 0xD8, 0xD8), 40);
            // Moves the vertical joints by 8 px on every second course, half of the 16 px tile
            // width, so the tiles are laid like bricks.
            for (int y = 8; y < 118; y += 8)
                for (int x = (y / 8) % 2 * 8; x < p.w(); x += 16) p.fill(p.rect(x, y, 1, 8), rgb(0xD0, 0xD8, 0xD8));
            for (int y = 8; y < 118; y += 8) p.fill(p.rect(0, y, p.w(), 1), rgb(0xD0, 0xD8, 0xD8));
            p.fill(p.rect(0, 0, p.w(), 6), WOOD_DARK);
            shelf(p, 20, 40, 80);
            shelf(p, 20, 64, 80);
            p.shade(p.rect(262, 34, 36, 84), rgb(0xE8, 0xEC, 0xF0), 0.2, 0.25);  // the fridge
            p.fill(p.rect(262, 66, 36, 1), rgb(0xA8, 0xB0, 0xB8));
            p.fill(p.rect(292, 44, 2, 12), rgb(0xA8, 0xB0, 0xB8));
            floor_tiles(p, 118, rgb(0xC8, 0xC8, 0xC0), rgb(0xB8, 0xB8, 0xB0));
            counter_stove(p, 130, 110);
            put(p, "reporter", 70, 134);
            put(p, "chef", 190, 122);
            put(p, "waitress", 244, 130);
            break;
        }
        case 6: {  // after closing: the rival's son at the door with his notebook
            interior(p, Hour::Night, true);
            door(p, 250, Hour::Night);
            counter_stove(p, 18, 80);
            // The door and the counter were added after the room had received its night tint, so
            // this second pass darkens them and deepens the room a little more.
            tint(p, rgb(0x80, 0x88, 0xC0), 0.3);
            glow(p, 48, 92, 30, ORANGE, 4);
            put(p, "chef", 64, 128);
            put(p, "heziqian", 272, 130);
            // Coming after the figures, this light tint is the only one they receive, so they
            // belong to the night but stay clearer than the room behind them. The stove's glow is
            // softened as well, while the light over the door follows the tint and keeps its
            // strength.
            tint(p, rgb(0x90, 0x98, 0xD0), 0.25);
            glow(p, 272, 20, 12, rgb(0xF8, 0xF0, 0xD0), 3);
            break;
        }
        case 7: {  // closed for inspection, and the whole street comes with food
            StreetSet set;
            set.hour = Hour::Day;
            set.grade = 2;
            set.shutter = 0.85;
            set.canteen_lit = false;
            street(p, set, 7);
            // The sheet hangs on the canteen's door, which spans x 124 to 142, just under the
            // cloth curtain that ends at row 86 for grade 2. A change of grade moves the door's
            // parts but not this notice.
            notice(p, 126, 86);
            put(p, "wangayi", 46, STREET + 12);
            put(p, "linxiaoman", 84, STREET + 14);
            put(p, "waitress", 150, STREET + 10);
            put(p, "reporter", 198, STREET + 14);
            // what the neighbours brought: greens, a sack of rice, a basket of eggs, tomatoes
            p.shade(p.round_rect(22, STREET + 4, 14, 8, 2), rgb(0xC8, 0xA0, 0x60), 0.2, 0.25);
            for (int k = 0; k < 4; ++k) p.shade(p.ellipse(25 + k * 3, STREET + 4, 2, 1.6), rgb(0xF6, 0xEC, 0xDA), 0.2, 0.2);
            p.shade(p.round_rect(104, STREET - 2, 14, 16, 3), rgb(0xD8, 0xC0, 0x90), 0.2, 0.25);
            p.fill(p.rect(107, STREET + 4, 8, 3), rgb(0xB8, 0x5A, 0x3A));
            for (int k = 0; k < 3; ++k) p.shade(p.circle(96 + k * 4, STREET + 12, 2.2), rgb(0xE0, 0x40, 0x2E), 0.3, 0.2);
            for (int k = 0; k < 5; ++k) p.fill(p.line_mask(230 + k * 3, STREET + 14, 232 + k * 2, STREET + 2, 2), rgb(0x5E, 0xA8, 0x3E));
            const Rgba coats[] = {rgb(0x6F, 0xA8, 0xC8), rgb(0xE8, 0x93, 0x3C), rgb(0x8A, 0x5A, 0x9A)};
            for (int k = 0; k < 6; ++k) passer(p, 250 + k * 12, STREET + 16 + (k % 2) * 4, coats[k % 3], rgb(0x2E, 0x24, 0x22));
            break;
        }
        case 8: {  // the quiet guest in the corner, the festival coming
            interior(p, Hour::Day, false);
            bunting(p, 118, 28, 188, 28, 4);
            // the festival poster: a stage and a bowl under a star
            p.shade(p.rect(214, 26, 34, 46), rgb(0xF0, 0xC0, 0x60), 0.2, 0.25);
            p.fill(p.rect(218, 30, 26, 26), rgb(0xD9, 0x53, 0x4F));
            p.shade(p.ellipse(231, 46, 7, 4), WHITE, 0.1, 0.2);
            p.fill(p.circle(231, 38, 3), GOLD_LIGHT);
            for (int k = 0; k < 3; ++k) p.fill(p.rect(218, 60 + k * 4, 26 - k * 6, 2), rgb(0x8A, 0x22, 0x1A));
            put(p, "mystery", 64, 128);
            table(p, 64, 106, 60);
            bowl_on(p, 56, 105, rgb(0xF5, 0xD3, 0x5A));
            p.shade(p.rect(74, 100, 5, 6), WHITE, 0.1, 0.2);  // his tea
            p.shade(p.rect(82, 100, 7, 5), rgb(0xF0, 0xE6, 0xC8), 0.1, 0.2);  // the little notebook
            put(p, "waitress", 150, 134);
            put(p, "chef", 196, 136);
            put(p, "reporter", 262, 138);
            break;
        }
        case 9: {  // the final on the square: two stalls, the judges, a bowl of egg fried rice
            sky(p, 120, Hour::Day);
            Rng rng(9);
            skyline(p, rng, 100, rgb(0xA0, 0xA8, 0xC0), 20, 44, false);
            floor_tiles(p, 126, rgb(0xB8, 0xA8, 0x98), rgb(0xA8, 0x98, 0x8A));  // the square's paving
            p.shade(p.rect(0, 96, p.w(), 30), rgb(0xB8, 0x7A, 0x4A), 0.15, 0.25);  // the stage
            p.fill(p.rect(0, 96, p.w(), 3), rgb(0xD9, 0x53, 0x4F));
            for (int x = 0; x < p.w(); x += 32) p.fill(p.rect(x, 99, 1, 27), darker(rgb(0xB8, 0x7A, 0x4A), 0.25));
            // Two strings meet at (160, 16), so the bunting hangs in two arcs across the square
            // instead of one deep one.
            bunting(p, 0, 12, 160, 16, 8);
            bunting(p, 160, 16, 320, 12, 8);
            // the two cooking stations: green and cream for us, red for them
            for (int side = 0; side < 2; ++side) {
                int x = side == 0 ? 30 : 196;
                Rgba c = side == 0 ? CANTEEN_GREEN : RIVAL;
                Mask awn = p.rect(x, 40, 94, 8);
                for (int k = 0; k < 94; k += 8) p.fill(awn & p.rect(x + k, 0, 4, p.h()), c);
                p.fill(awn - p.opaque(), side == 0 ? CREAM : GOLD);
                p.fill(p.rect(x + 4, 48, 2, 30), WOOD_DARK);
                p.fill(p.rect(x + 88, 48, 2, 30), WOOD_DARK);
                p.shade(p.rect(x + 2, 78, 90, 18), side == 0 ? rgb(0x8A, 0x5A, 0x36) : rgb(0x8A, 0x2A, 0x22), 0.15, 0.25);
            }
            put(p, "chef", 66, 96);
            put(p, "heziqian", 108, 100);
            p.shade(p.rect(116, 72, 6, 7), WHITE, 0.1, 0.25);  // the jar of salt he brings back
            put(p, "hemanchang", 240, 98);
            // the bowl held up, with a ray of light
            glow(p, 82, 62, 18, rgb(0xFF, 0xF0, 0xB0), 4);
            bowl_on(p, 82, 64, rgb(0xF5, 0xD3, 0x5A));
            // the judges' table and the crowd
            table(p, 160, 124, 110, rgb(0x8A, 0x22, 0x1A), true);
            put(p, "mystery", 160, 140);
            // The second copy of the table hides the judge's legs: the figure's feet are at 140,
            // while the cloth hangs from 131 to 142.
            table(p, 160, 124, 110, rgb(0x8A, 0x22, 0x1A), true);
            const Rgba coats[] = {rgb(0x6F, 0xA8, 0xC8), rgb(0xE8, 0x93, 0x3C), rgb(0x8A, 0x5A, 0x9A), rgb(0x7F, 0xC2, 0x6B), rgb(0xD9, 0x53, 0x4F)};
            for (int row = 0; row < 2; ++row)
                for (int k = 0; k < 17; ++k) passer(p, 6 + k * 19 + row * 9, 164 + row * 12, coats[(k + row) % 5], rgb(0x2E, 0x24, 0x22));
            put(p, "linxiaoman", 24, 178);
            put(p, "wangayi", 292, 180);
            break;
        }
        default: {  // the last chapter: a rainy morning, the rival's shutter down for good, everyone home
            StreetSet set;
            set.hour = Hour::Day;
            set.grade = 3;
            set.shutter = 1.0;
            street(p, set, 10);
            notice(p, 230, 88);
            const char* cast[] = {"linxiaoman", "wangayi", "chef", "hemanchang", "heziqian", "waitress", "reporter"};
            // The bound 7 is the number of names in cast, and both must change together. The
            // spacing of 40 px places them from x 36 to 276, with every second figure 3 px lower.
            for (int k = 0; k < 7; ++k) put(p, cast[k], 36 + k * 40, STREET + 14 + (k % 2) * 3);
            // The grey tint covers the street and the people together, and only then does the rain
            // fall, so the streaks stay pale against the dulled picture.
            tint(p, rgb(0xA0, 0xA8, 0xC8), 0.35);
            Rng rng(10);
            rain(p, rng, 140);
            break;
        }
    }
    return p;
}

}  // namespace

// These four functions are the way in from outside; everything else here is in an unnamed
// namespace and cannot be called from other source files. Each call paints its picture from the
// beginning, so a caller that needs it often should keep the result.
Pic draw_lobby(char stage) { return lobby(stage); }

Pic draw_title() { return title(); }
Pic draw_ending() { return ending(); }
Pic draw_chapter(int n) { return chapter(n); }

}  // namespace sprites
