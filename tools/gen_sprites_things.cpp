// Objects: the status bar's coin and star, the dining table and the kitchen stations.
#include <cmath>

#include "gen_sprites.h"

namespace sprites {

using namespace px;

namespace {

// Paints small pictures in code: kitchen tools, food, smoke, two status icons, a table and the
// cooking stations. A draw function makes a Pic, lays shapes on it from back to front, and returns
// it by value. Coordinates are pixels with y growing downward, and later paint covers earlier
// paint, so the order of calls decides what is in front. Apart from the smoke, the pictures are
// outlined near the end, and whatever must stay free of that edge is painted or punched out
// afterwards. The stations share the burner, flame and steam helpers.
constexpr Rgba IRON = rgb(0x3C, 0x3A, 0x3E);
constexpr Rgba STEEL = rgb(0xA9, 0xB1, 0xB6);
constexpr Rgba BAMBOO = rgb(0xD9, 0xB2, 0x6A);
constexpr Rgba FLAME_OUT = rgb(0xE8, 0x5A, 0x2A);
constexpr Rgba FLAME_MID = rgb(0xF5, 0x9E, 0x2E);
constexpr Rgba FLAME_IN = rgb(0xFF, 0xE0, 0x7A);

// Three tongues share one base line and are painted from largest to smallest, so the paler cores
// stay visible inside the outer one. With base 54 and h 9 the tips lie at y 45, 47.52 and 50.4.
void flame(Pic& p, double cx, double base, double h, double w) {
    auto tongue = [&](double x, double hh, double ww, Rgba c) {
        // The five points give a full width at the base, 0.6 of it at 55% of the height, and a
        // single tip. Up is a smaller y, hence the subtractions from base.
        p.fill(p.poly({{x - ww, base}, {x - ww * 0.6, base - hh * 0.55}, {x, base - hh}, {x + ww * 0.6, base - hh * 0.55}, {x + ww, base}}),
               c);
    };
    tongue(cx, h, w, FLAME_OUT);
    tongue(cx, h * 0.72, w * 0.66, FLAME_MID);
    tongue(cx, h * 0.4, w * 0.33, FLAME_IN);
}

// The stove ring every station stands on, with three flames under the cookware.
void burner(Pic& p, bool lit = true) {
    Mask body = p.round_rect(6, 52, 53, 11, 3);
    p.shade(body, rgb(0x4A, 0x45, 0x48), 0.18, 0.3);
    p.fill(p.rect(10, 55, 45, 2), rgb(0x2C, 0x29, 0x2D));
    p.fill(p.rect(46, 58, 4, 3), rgb(0xB8, 0x3A, 0x2A));  // knob
    p.fill(p.rect(15, 58, 4, 3), rgb(0xB8, 0x3A, 0x2A));
    if (lit)
        for (double x : {22.0, 32.5, 43.0}) flame(p, x, 54, 9, 3.2);
}

// Wisps are laid on after the outline: steam has no edge.
struct Wisp {
    double x, y;
    int phase;
};

void steam(Pic& p, const Wisp& w) {
    Rgba s = rgb(0xF5, 0xEF, 0xE6, 140);
    for (int k = 0; k < 3; ++k) {
        double yy = w.y - k * 4.0;
        // The puffs alternate sides as they climb 4 pixels at a time and narrow. A wisp of {22,
        // 11, 0} puts them at (20.5, 11), (23.5, 7) and (20.5, 3); phase 1 mirrors the sway.
        double xx = w.x + ((k + w.phase) % 2 == 0 ? -1.5 : 1.5);
        p.fill(p.ellipse(xx, yy, 2.2 - k * 0.35, 1.8), s);
    }
}

}  // namespace

// ---- the kitchen's moments: a cut, the pieces it leaves, a burnt dish's smoke ----

Pic draw_knife() {
    // a cleaver seen from the side, blade down, handle to the right
    Pic p(24, 12);
    Mask blade = p.poly({{1, 1}, {15, 1}, {15, 10}, {3, 10}, {1, 8}});
    p.shade(blade, STEEL, 0.3, 0.2);
    p.fill(p.rect(2, 9, 13, 1), lighter(STEEL, 0.4));  // the edge catches the light
    p.set(13, 3, IRON);                                 // the hole in the blade
    p.shade(p.round_rect(15, 3, 8, 4, 1), rgb(0x6A, 0x42, 0x2A), 0.25, 0.25);
    p.outline();
    return p;
}

Pic draw_pieces() {
    // a little heap of greens and carrot, cut
    Pic p(24, 12);
    const struct { double x, y; Rgba c; } bits[] = {
        {4, 8, rgb(0x6B, 0xBF, 0x47)}, {9, 7, rgb(0xF0, 0x8A, 0x2E)}, {14, 8, rgb(0x6B, 0xBF, 0x47)},
        {19, 8, rgb(0xF0, 0x8A, 0x2E)}, {7, 4, rgb(0x8E, 0xD0, 0x5A)}, {12, 4, rgb(0xF0, 0x8A, 0x2E)},
        {17, 4, rgb(0x8E, 0xD0, 0x5A)}};
    // The listed x and y are near a piece's middle, so the corner is moved back by 2 and 1: {4, 8}
    // covers columns 2 to 5 and rows 7 to 9.
    for (const auto& b : bits) p.shade(p.round_rect(static_cast<int>(b.x) - 2, static_cast<int>(b.y) - 1, 4, 3, 1), b.c, 0.3, 0.2);
    p.outline();
    return p;
}

Pic draw_smoke() {
    // three grey puffs, lighter at the top where they thin out
    Pic p(20, 24);
    // Painted from the bottom up, so a higher puff overlaps the one below it. No outline call
    // follows, which leaves the smoke without a hard edge.
    p.shade(p.circle(10, 18, 5), rgb(0x6E, 0x68, 0x66), 0.2, 0.2);
    p.shade(p.circle(7, 11, 4.2), rgb(0x8E, 0x88, 0x84), 0.2, 0.2);
    p.shade(p.circle(12, 5, 3.6), rgb(0xB4, 0xAE, 0xAA), 0.2, 0.2);
    return p;
}

Pic draw_coin() {
    Pic p(ICON_UI, ICON_UI);
    Rgba rim = rgb(0xC9, 0x8A, 0x2E);
    p.fill(p.circle(7.5, 7.5, 6.6), rim);
    p.fill(p.circle(7.5, 7.5, 5.4), GOLD);
    // Subtracting a circle shifted down and to the right leaves a crescent, the shine on the upper
    // left of the coin.
    p.fill(p.circle(6.6, 6.4, 3.4) - p.circle(8.4, 8.6, 3.6), GOLD_LIGHT);
    // Covers pixels 5 to 9 both ways. The hole punched below takes 6 to 8, so a border one pixel
    // wide remains; change the two together.
    p.fill(p.rect(5, 5, 5, 5), rim);  // the raised border of the square hole
    p.set(4, 4, WHITE);
    p.outline();
    // punched after the outline, so the hole stays see-through
    for (int y = 6; y < 9; ++y)
        for (int x = 6; x < 9; ++x) p.set(x, y, CLEAR);
    return p;
}

Pic draw_star() {
    Pic p(ICON_UI, ICON_UI);
    std::vector<Pt> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, since y grows downward, and steps by 36 degrees. Even points lie on
        // the outer radius and odd ones on the inner: i = 0 gives (7.5, 1.1), i = 1 about (9.2,
        // 5.65).
        double a = -M_PI / 2 + i * M_PI / 5;
        double r = i % 2 == 0 ? 6.9 : 2.9;
        // The centre sits at y 8.0, not 7.5, because a five-pointed star reaches less far down
        // than up: its points run from y 1.1 to about 13.6.
        pts.push_back({7.5 + r * std::cos(a), 8.0 + r * std::sin(a)});
    }
    Mask star = p.poly(pts);
    p.fill(star, rgb(0xD8, 0x96, 0x2E));
    // The facets are rough polygons cut to the star with &, so they cannot spill past its edge.
    // The lower left gets no facet and keeps the base colour.
    p.fill(star & p.poly({{7.5, 0}, {7.5, 9}, {0, 5}, {0, 0}}), GOLD_LIGHT);
    p.fill(star & p.poly({{7.5, 0}, {15, 0}, {15, 5}, {7.5, 9}}), GOLD);
    p.fill(star & p.poly({{7.5, 9}, {15, 7}, {15, 15}, {9, 15}}), rgb(0xE0, 0xA4, 0x40));
    p.set(6, 5, WHITE);
    p.outline();
    return p;
}

Pic draw_table() {
    Pic p(TABLE_W, TABLE_H);
    Rgba top = rgb(0x9A, 0x6A, 0x40), front = rgb(0x6B, 0x4A, 0x2F), leg = rgb(0x58, 0x3C, 0x27);
    // legs first, so the top covers their joints
    for (int x : {5, 51}) {
        p.shade(p.rect(x, 16, 4, 24), leg, 0.15, 0.25);
    }
    p.shade(p.rect(11, 18, 3, 16), darker(leg, 0.2), 0.1, 0.2);  // back legs
    p.shade(p.rect(46, 18, 3, 16), darker(leg, 0.2), 0.1, 0.2);
    // Spans columns 9 to 50, exactly the gap between the front legs at 5 to 8 and 51 to 54. Moving
    // a leg means changing this too.
    p.fill(p.rect(9, 30, 42, 2), darker(leg, 0.15));  // stretcher
    Mask surface = p.poly({{4, 2}, {56, 2}, {59, 12}, {1, 12}});
    p.fill(surface, top);
    for (int y : {5, 8}) p.fill(p.rect(6, y, 48, 1) & surface, darker(top, 0.08));
    // The clip matters here: at y 3 the slanted left edge of the top is at about x 3.7, so the
    // strip's first pixel would otherwise touch or cross it.
    p.fill(p.rect(3, 3, 20, 1) & surface, lighter(top, 0.25));
    p.shade(p.rect(1, 12, 58, 5), front, 0.12, 0.3);
    // a cup and a chopstick pot, so the table reads as a canteen table at a glance
    p.shade(p.rect(44, 3, 6, 5), rgb(0xE8, 0xE2, 0xD2), 0.1, 0.2);
    p.fill(p.rect(45, 4, 4, 1), rgb(0x7F, 0xC2, 0x6B));
    p.shade(p.rect(10, 1, 4, 6), rgb(0x8A, 0x4A, 0x30), 0.15, 0.2);
    p.fill(p.rect(10, 0, 1, 2), rgb(0xE0, 0xC0, 0x80));
    p.fill(p.rect(12, 0, 1, 2), rgb(0xE0, 0xC0, 0x80));
    p.outline();
    return p;
}

// The branch for kind paints the station at once but only queues its steam and tossed bits, which
// go on after the shared outline. A kind that matches no name, the empty string included, gets the
// wok.
Pic draw_equipment(const std::string& kind) {
    Pic p(EQUIPMENT, EQUIPMENT);
    std::vector<Wisp> wisps;
    std::vector<std::pair<Mask, Rgba>> loose;  // tossed bits, drawn without an outline
    if (kind == "pot") {
        burner(p);
        Mask body = p.round_rect(13, 22, 39, 30, 3);
        p.shade(body, STEEL, 0.25, 0.3);
        p.fill(p.rect(16, 26, 2, 22), lighter(STEEL, 0.35));
        p.fill(p.rect(13, 22, 39, 3), darker(STEEL, 0.15));
        // The side handles overlap the body by one column (13 here, 51 on the right), so no gap
        // opens between them.
        p.shade(p.round_rect(7, 27, 7, 4, 1), IRON);
        p.shade(p.round_rect(51, 27, 7, 4, 1), IRON);
        Mask lid = p.ellipse(32.5, 21, 21, 5);
        p.shade(lid, lighter(STEEL, 0.1), 0.3, 0.25);
        p.shade(p.round_rect(29, 13, 7, 4, 1), IRON);
        wisps.push_back({22, 11, 0});
        wisps.push_back({44, 9, 1});
    } else if (kind == "steamer") {
        burner(p);
        p.shade(p.ellipse(32.5, 49, 23, 4), IRON);
        for (int tier = 0; tier < 3; ++tier) {
            // Tiers are stacked from the bottom: y is 38, 28, then 18, and each is 10 high, so
            // they meet without a gap.
            int y = 38 - tier * 10;
            Mask ring = p.rect(11, y, 43, 10);
            p.shade(ring, BAMBOO, 0.2, 0.28);
            p.fill(p.rect(11, y + 4, 43, 1), darker(BAMBOO, 0.25));
            for (int x = 15; x < 54; x += 6) p.fill(p.rect(x, y + 1, 1, 3), darker(BAMBOO, 0.15));
        }
        // The subtraction removes the ellipse from row 19 down, leaving a dome, and the union adds
        // a two-row brim wider than the dome. The ribs drawn next fan out from near its top and
        // are clipped to this mask.
        Mask lid = (p.ellipse(32.5, 19, 22, 8) - p.rect(0, 19, 65, 10)) | p.rect(10, 17, 45, 2);
        p.shade(lid, lighter(BAMBOO, 0.08), 0.3, 0.2);
        for (int x = 17; x < 50; x += 4) p.fill(p.line_mask(32.5, 11.5, x, 18, 1) & lid, darker(BAMBOO, 0.18));
        p.shade(p.round_rect(29, 8, 7, 4, 1), darker(BAMBOO, 0.35));
        wisps.push_back({18, 9, 1});
        wisps.push_back({47, 8, 0});
    } else if (kind == "pan") {
        burner(p);
        Mask pan = p.ellipse(28, 42, 21, 8);
        p.shade(pan, IRON, 0.2, 0.3);
        // Smaller than the pan and one pixel higher, so more of the wall shows in front (3.5
        // pixels) than behind (1.5).
        Mask inside = p.ellipse(28, 41, 18, 5.5);
        p.fill(inside, rgb(0x2A, 0x28, 0x2C));
        p.fill(p.ellipse(23, 40, 8, 2), rgb(0x55, 0x52, 0x58));  // oil sheen
        Mask handle = p.poly({{47, 40}, {62, 33}, {63.5, 36}, {48, 44}});
        p.shade(handle, rgb(0x7A, 0x4A, 0x2A), 0.2, 0.3);
        // an egg frying, as the pan's station makes pancakes and dumplings
        p.fill(p.ellipse(28, 40, 8, 3.5), rgb(0xFB, 0xF6, 0xEA));
        p.shade(p.circle(29, 39.5, 2.2), rgb(0xF5, 0xC0, 0x30), 0.3, 0.2);
        wisps.push_back({22, 30, 0});
        wisps.push_back({34, 28, 1});
    } else if (kind == "grill") {
        // a charcoal grill box instead of the gas ring
        Mask box = p.poly({{6, 34}, {59, 34}, {55, 56}, {10, 56}});
        p.shade(box, rgb(0x4A, 0x45, 0x48), 0.2, 0.3);
        p.fill(p.rect(8, 34, 49, 5), rgb(0x2A, 0x26, 0x28));
        // The seed is a constant, so the embers do not depend on the time or the caller. Adding or
        // reordering draws changes where the later ones land.
        Rng rng(7);
        for (int i = 0; i < 22; ++i) {
            int x = rng.range(9, 55), y = rng.range(34, 37);
            p.fill(p.rect(x, y, 2, 2), i % 3 == 0 ? FLAME_IN : (i % 3 == 1 ? FLAME_MID : FLAME_OUT));
        }
        for (int x = 10; x < 56; x += 4) p.fill(p.rect(x, 31, 1, 3), STEEL);
        p.fill(p.rect(7, 31, 51, 1), STEEL);
        for (int x : {14, 50}) p.shade(p.rect(x, 56, 3, 7), IRON);
        for (int k = 0; k < 3; ++k) {
            double y = 22 + k * 4;
            p.fill(p.line_mask(4, y + 3, 60, y - 1, 1), rgb(0xE0, 0xC8, 0x98));
            for (int c = 0; c < 4; ++c) {
                double cx = 18 + c * 9 + k * 2;
                // Follows the slope of the stick, which rises 4 over 56 columns, so the food stays
                // threaded on it. For k = 0, c = 0: cx is 18 and cy is 25 - 14 * 4 / 56 = 24,
                // which puts the piece's corner at (15, 21).
                double cy = y + 3 - (cx - 4) * 4 / 56.0;
                p.shade(p.round_rect(static_cast<int>(cx) - 3, static_cast<int>(cy) - 3, 7, 6, 2),
                        c % 2 == 0 ? rgb(0xB0, 0x5A, 0x32) : rgb(0xC8, 0x80, 0x48), 0.25, 0.3);
            }
        }
        wisps.push_back({20, 14, 0});
        wisps.push_back({44, 12, 1});
    } else if (kind == "drink") {
        // the cold station: a tall jug and a glass on a tray, no fire
        Mask tray = p.round_rect(6, 54, 53, 7, 2);
        p.shade(tray, WOOD_LIGHT, 0.2, 0.3);
        Mask jug = p.poly({{14, 18}, {34, 18}, {36, 54}, {12, 54}});
        p.fill(jug, rgb(0xDC, 0xEE, 0xF0, 200));
        // The drink's sides follow the taper of the jug just inside it: at y 30 the jug's left
        // edge is at about 13.33 and the drink starts at 13.4.
        p.fill(p.poly({{13.4, 30}, {34.6, 30}, {35.8, 53}, {12.2, 53}}), rgb(0xE8, 0xC8, 0x70, 230));
        p.fill(p.rect(15, 20, 2, 30), rgb(0xFF, 0xFF, 0xFF, 200));
        // Cutting the smaller rectangle out leaves a loop, two pixels thick at the sides and three
        // at top and bottom, with the background showing through.
        Mask handle = p.round_rect(34, 24, 8, 20, 3) - p.round_rect(36, 27, 4, 14, 1);
        p.fill(handle, rgb(0xC8, 0xDC, 0xE0));
        p.fill(p.poly({{10, 16}, {16, 18}, {12, 21}}), rgb(0xC8, 0xDC, 0xE0));
        Mask glass = p.poly({{43, 30}, {56, 30}, {54.5, 54}, {44.5, 54}});
        p.fill(glass, rgb(0xDC, 0xEE, 0xF0, 200));
        p.fill(p.poly({{43.6, 37}, {55.4, 37}, {54.6, 53}, {44.4, 53}}), rgb(0xE8, 0xC8, 0x70, 230));
        p.fill(p.line_mask(52, 24, 49, 46, 1.6), rgb(0xD9, 0x53, 0x4F));
        p.fill(p.circle(47, 34, 2.2), rgb(0x7F, 0xC2, 0x6B));  // mint leaf
        p.fill(p.rect(45, 40, 2, 2), WHITE);
        p.fill(p.rect(50, 44, 2, 2), WHITE);
    } else {  // the wok
        burner(p);
        // Removing rows 0 to 29 keeps the lower half of the ellipse. The rim has the same centre
        // and half-width, 22, so it closes the cut edge exactly; alter both alike.
        Mask bowl = p.ellipse(31, 30, 22, 16) - p.rect(0, 0, 65, 30);
        p.shade(bowl, IRON, 0.15, 0.3);
        Mask rim = p.ellipse(31, 30, 22, 5.5);
        p.fill(rim, rgb(0x2A, 0x28, 0x2C));
        p.edge(rim, rgb(0x5E, 0x5B, 0x62));
        // something tossing in it: rice, egg and greens
        Rng rng(3);
        for (int i = 0; i < 26; ++i) {
            int x = rng.range(16, 45), y = rng.range(28, 32);
            // Remainders 2 and 3 both give the pale colour, so rice is the largest share: 12 of
            // the 26 bits, against 7 green and 7 yellow.
            Rgba c = i % 4 == 0 ? rgb(0x6B, 0xBF, 0x47) : (i % 4 == 1 ? rgb(0xF5, 0xD3, 0x5A) : rgb(0xF4, 0xEF, 0xE2));
            p.fill(p.rect(x, y, 2, 1), c);
        }
        loose.push_back({p.rect(28, 20, 2, 2), rgb(0xF5, 0xD3, 0x5A)});  // tossed grains
        loose.push_back({p.rect(35, 17, 2, 1), rgb(0xF4, 0xEF, 0xE2)});
        loose.push_back({p.rect(24, 15, 1, 2), rgb(0x6B, 0xBF, 0x47)});
        Mask handle = p.poly({{51, 29}, {63, 24}, {64, 27.5}, {52, 32}});
        p.shade(handle, rgb(0x7A, 0x4A, 0x2A), 0.2, 0.3);
        p.shade(p.round_rect(5, 28, 5, 4, 1), IRON);
        wisps.push_back({40, 14, 1});
    }
    // Must come after the station's solid parts and before the two loops below; an outline drawn
    // later would also ring the tossed bits and the steam.
    p.outline();
    for (const auto& [m, c] : loose) p.fill(m, c);
    for (const Wisp& w : wisps) steam(p, w);
    return p;
}

}  // namespace sprites
