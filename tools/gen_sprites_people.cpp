// People: chibi figures (60 x 60) facing front, the rival owner's half-length faces
// (63 x 72) and the waitress's side-on walk. Every figure is built from the same body
// and face so the cast looks like one family; hair, clothes and what each one carries
// make the silhouettes differ.
#include <cmath>
#include <functional>
#include <map>

#include "gen_sprites.h"

namespace sprites {

using namespace px;

namespace {

// Default for Body::skin. Builders put another tone into Body rather than passing it around, so
// ears, hands and bare legs, which read b.skin, keep the same tone as the face.
constexpr Rgba SKIN = rgb(0xF6, 0xCF, 0xAE);
constexpr Rgba SKIN_OLD = rgb(0xEE, 0xC4, 0xA0);
constexpr Rgba SKIN_TAN = rgb(0xDE, 0xA8, 0x7E);
constexpr Rgba EYE = rgb(0x2A, 0x1C, 0x18);
constexpr Rgba BLUSH = rgb(0xF0, 0x98, 0x88);
constexpr Rgba HAIR_BLACK = rgb(0x2E, 0x24, 0x22);
constexpr Rgba HAIR_BROWN = rgb(0x6A, 0x42, 0x2A);
constexpr Rgba HAIR_GREY = rgb(0xC8, 0xC4, 0xBE);
constexpr Rgba APRON_GREEN = rgb(0x3E, 0x7A, 0x52);  // the canteen's own apron
constexpr Rgba RIVAL_RED = rgb(0xC8, 0x30, 0x28);     // 满嘴香's apron
constexpr Rgba SHIRT_WHITE = rgb(0xF2, 0xEE, 0xE6);
constexpr Rgba DENIM = rgb(0x4A, 0x5E, 0x8A);
constexpr Rgba TROUSER = rgb(0x4A, 0x42, 0x48);
constexpr Rgba SHOE = rgb(0x3A, 0x2C, 0x26);

// A part with its own dark edge, so touching parts stay apart inside the silhouette.
void part(Pic& p, const Mask& m, Rgba base, double light = 0.2, double dark = 0.22) {
    // Shading comes first because edge() then repaints the border pixels inside the same mask. The
    // part does not grow, so a strip two pixels wide, such as the shaft in cane(), ends up
    // entirely in the edge colour and shows neither base nor highlight.
    p.shade(m, base, light, dark);
    // The edge is derived from the base colour: half darkened, then pulled 45% towards INK. It
    // stays lighter and more tinted than the INK line that outline() adds round the finished
    // figure, so inner seams read weaker than the silhouette.
    p.edge(m, mix(darker(base, 0.5), INK, 0.45));
}

// face() turns this into pixels in two separate switches, one for the eyes and one for the mouth,
// and neither has a default. A new value needs a case in both, or the figure is left without eyes
// or without a mouth.
enum class Face { Smile, Calm, Grin, Angry, Smug, Worried, Shy };

// Proportions in canvas pixels that the drawing helpers share; the defaults describe a standing
// adult. The head reaches down to 17 + 11 = 28 while the torso starts at row 27, so the two
// overlap by a row and no gap opens at the neck. Keep that overlap when changing head_cy, head_ry
// or top.
struct Body {
    double cx = 30;
    double head_cy = 17, head_rx = 12, head_ry = 11;
    // top is the first torso row and bottom the first row below it, so the default torso fills
    // rows 27 to 44. half is half the torso's width, and the arms are hung directly outside it.
    int top = 27, bottom = 45, half = 10;  // torso
    // First row below the soles: shoes are three rows high and end just above it. child() and
    // stout() leave it alone, which keeps the whole cast standing on one line.
    int ground = 57;
    // Read by legs() and arms(), which use narrower legs (5 instead of 6) and shorter arms (11
    // instead of 13). The head and torso sizes do not follow from it and have to be set
    // separately, as child() does.
    bool child = false;
    Rgba skin = SKIN;
};

// Made shorter by moving the head and shoulders down while the ground stays put: the crown drops
// from row 6 to about 11.5. The head shrinks by just half a pixel in each radius while the torso
// narrows from 20 to 16, which gives the big-headed look of a child.
Body child() {
    Body b;
    b.head_cy = 22;
    b.head_rx = 11.5;
    b.head_ry = 10.5;
    b.top = 32;
    b.bottom = 46;
    b.half = 8;
    b.child = true;
    return b;
}

// Widens the torso to 28 pixels, columns 16 to 43. The arms follow because they are placed from
// half, landing on columns 12 to 15 and 44 to 47; the legs keep their width.
Body stout() {
    Body b;
    b.half = 14;
    b.bottom = 47;
    return b;
}

// head() and the hair helpers both start from this ellipse, so hair keeps fitting when a figure
// changes its head radii. Hair code usually grows it by one pixel to cover the head's dark edge.
Mask head_mask(const Pic& p, const Body& b) { return p.ellipse(b.cx, b.head_cy, b.head_rx, b.head_ry); }

// Returned as a mask rather than painted, so that clothes can be cut from it: a waistcoat is this
// shape minus a neckline, a short shirt is this shape clipped at the waist.
Mask torso_mask(const Pic& p, const Body& b) {
    int x = static_cast<int>(b.cx) - b.half;
    return p.round_rect(x, b.top, 2 * b.half, b.bottom - b.top, 4);
}

// Paint this before the torso: the legs begin one row above b.bottom and rely on the torso to
// cover that row. With skirt set, the legs take the skin colour and trousers is ignored; the
// caller has to paint the skirt or shorts itself.
void legs(Pic& p, const Body& b, Rgba trousers, Rgba shoes = SHOE, bool skirt = false) {
    int leg_top = b.bottom - 1, shoe_top = b.ground - 3;
    int gap = 1, w = b.child ? 5 : 6;
    // For the default body the legs fill columns 23 to 28 and 31 to 36, leaving two columns free
    // between them, evenly placed about cx = 30.
    int lx = static_cast<int>(b.cx) - gap - w, rx = static_cast<int>(b.cx) + gap;
    Rgba leg = skirt ? b.skin : trousers;
    part(p, p.rect(lx, leg_top, w, shoe_top - leg_top), leg, 0.15, 0.2);
    part(p, p.rect(rx, leg_top, w, shoe_top - leg_top), leg, 0.15, 0.2);
    // Both shoes are one pixel wider than the leg and the extra pixel goes to the outer side: the
    // left one starts at lx - 1, the right one at rx. The default pair covers columns 22 to 28 and
    // 31 to 37.
    part(p, p.round_rect(lx - 1, shoe_top, w + 1, 3, 1), shoes, 0.2, 0.2);
    part(p, p.round_rect(rx, shoe_top, w + 1, 3, 1), shoes, 0.2, 0.2);
}

// Hangs a straight arm on either side of the torso, split into sleeve and bare skin, then puts a
// round hand over the lower end. sleeve_len counts rows from the shoulder; the default 99 is
// longer than either arm, so the sleeve reaches the hand. Held things are painted after this call
// so that they lie over the hand.
void arms(Pic& p, const Body& b, Rgba sleeve, Rgba skin, int sleeve_len = 99) {
    int len = (b.child ? 11 : 13);
    for (int side : {-1, 1}) {
        int x = side < 0 ? static_cast<int>(b.cx) - b.half - 4 : static_cast<int>(b.cx) + b.half;
        Mask arm = p.round_rect(x, b.top + 1, 4, len, 2);
        // The sleeve is the part of the arm above a cut line. With b.top = 30 and sleeve_len = 9
        // it takes rows 31 to 39, and the remaining four rows, 40 to 43, are painted as skin. When
        // the sleeve is as long as the arm, arm - sl is empty.
        Mask sl = arm & p.rect(0, 0, 60, b.top + 1 + std::min(len, sleeve_len));
        part(p, arm - sl, skin);
        part(p, sl, sleeve);
        // The hand's centre lies 1.5 pixels below the arm, yet its radius is 2.4, so it overlaps
        // the cuff and joins it without a gap. For the default body the centres are at row 41.5,
        // columns 18 and 42.
        part(p, p.circle(x + 2, b.top + len + 1.5, 2.4), skin, 0.15, 0.15);
    }
}

void torso(Pic& p, const Body& b, Rgba top) { part(p, torso_mask(p, b), top, 0.18, 0.25); }

// Goes over the legs and torso, since it is three pixels narrower than the torso on either side
// and hangs three rows below it. Without a bib it starts at the waist, five rows lower, and has no
// shoulder straps.
void apron(Pic& p, const Body& b, Rgba c, bool bib = true) {
    int w = b.half * 2 - 6;
    int x = static_cast<int>(b.cx) - w / 2;
    // The start row is subtracted from the height again, so both variants end at b.bottom + 3. For
    // the default body that means rows 31 to 47 with a bib and 36 to 47 without.
    Mask m = p.rect(x, b.top + (bib ? 4 : 9), w, b.bottom - b.top - (bib ? 4 : 9) + 3);
    part(p, m, c, 0.15, 0.2);
    p.fill(p.rect(x + 2, b.top + (bib ? 10 : 13), w - 4, 1), lighter(c, 0.25));  // the pocket seam
    if (bib) {
        // The straps run from the bib's upper corners up and outwards to the shoulder line at
        // b.top, which is why they are drawn for the bib variant alone.
        p.fill(p.line_mask(x + 0.5, b.top + 4, x - 1.5, b.top, 1), darker(c, 0.2));
        p.fill(p.line_mask(x + w - 0.5, b.top + 4, x + w + 1.5, b.top, 1), darker(c, 0.2));
    }
}

// Has to run after the clothes, as the chin overlaps the top of the torso. The ears are painted
// first and the flat head fill then hides their inner halves. The jaw shade is the head cut with
// its copy moved up one row, minus the copy moved up two: that leaves the second-lowest pixel of a
// column, just above the dark chin border.
void head(Pic& p, const Body& b) {
    Mask h = head_mask(p, b);
    part(p, p.ellipse(b.cx - b.head_rx + 0.5, b.head_cy + 1, 2.2, 2.8), b.skin, 0.1, 0.2);
    part(p, p.ellipse(b.cx + b.head_rx - 0.5, b.head_cy + 1, 2.2, 2.8), b.skin, 0.1, 0.2);
    // A flat fill instead of part(), so no highlight or shadow band runs under the features that
    // face() draws next.
    p.fill(h, b.skin);
    p.edge(h, mix(darker(b.skin, 0.5), INK, 0.4));
    // a soft shade along the jaw
    p.fill(h & (h.shifted(0, -1) - h.shifted(0, -2)), darker(b.skin, 0.12));
}

// Places eyes, brows, mouth, cheeks and glasses by fixed offsets from the centre of the head,
// without scaling to its radii. Anything in a figure's top step that must line up with the
// features repeats the same ex and ey formulas, as grandpa() and mystery() do.
void face(Pic& p, const Body& b, Face f, bool glasses = false) {
    // For the default body ex = 30 and ey = 18, the top row of the eyes. The eyes then fill
    // columns 24 to 25 and 34 to 35, which is symmetric about the line x = 30; hence the uneven
    // offsets -6 and +4.
    int ex = static_cast<int>(b.cx), ey = static_cast<int>(b.head_cy) + 1;
    int lx = ex - 6, rx = ex + 4;  // left columns of the two eyes
    // Two by three dark pixels with a glint in the upper right corner. The glint sits on the same
    // side in both eyes, as it would under one lamp, so it is not mirrored.
    auto eye = [&](int x, int y) {
        p.fill(p.rect(x, y, 2, 3), EYE);
        p.set(x + 1, y, WHITE);
    };
    switch (f) {
        case Face::Smile:
        case Face::Calm:
        case Face::Shy:
        case Face::Worried:
            eye(lx, ey);
            eye(rx, ey);
            break;
        case Face::Grin:  // eyes closed in a laugh
            for (int x : {lx, rx}) {
                p.set(x, ey + 1, EYE);
                p.set(x + 1, ey, EYE);
                p.set(x + 2, ey + 1, EYE);
            }
            break;
        case Face::Angry:
            eye(lx, ey);
            eye(rx, ey);
            // The inner ends of the brows are lower than the outer ones. The Worried brows further
            // down slope the other way, and that slope is most of the difference between the two
            // expressions at this size.
            p.line(lx - 1, ey - 3, lx + 2, ey - 1, EYE);
            p.line(rx + 3, ey - 3, rx, ey - 1, EYE);
            break;
        case Face::Smug:
            p.fill(p.rect(lx, ey + 1, 2, 2), EYE);
            p.fill(p.rect(rx, ey + 1, 2, 2), EYE);
            // A skin-coloured lid one pixel wider than the eye on both sides replaces its top row,
            // leaving two rows of eye without a glint.
            p.fill(p.rect(lx - 1, ey, 4, 1), darker(b.skin, 0.45));
            p.fill(p.rect(rx - 1, ey, 4, 1), darker(b.skin, 0.45));
            break;
    }
    // Worried shares the plain open eyes of the first switch, so its brows are added here instead
    // of in a case of their own.
    if (f == Face::Worried) {
        p.line(lx - 1, ey - 2, lx + 2, ey - 3, EYE);
        p.line(rx, ey - 3, rx + 3, ey - 2, EYE);
    }
    // The mouth line sits five rows below the top of the eyes, at row 23 for the default body.
    // Moustaches drawn later in a figure's top step cover this row on purpose of position alone,
    // so moving it can make a hidden mouth reappear.
    int my = ey + 5;
    switch (f) {
        case Face::Smile:
        case Face::Grin:
            p.set(ex - 2, my, EYE);
            p.fill(p.rect(ex - 1, my + 1, 2, 1), EYE);
            p.set(ex + 1, my, EYE);
            // A single red pixel between the raised corners opens the smile into a laugh;
            // otherwise Grin shares the mouth of Smile.
            if (f == Face::Grin) p.set(ex, my, rgb(0xC8, 0x40, 0x40));
            break;
        case Face::Calm:
        // Shy has the same eyes and mouth as Calm; just the stronger cheek colour below tells them
        // apart.
        case Face::Shy:
            p.fill(p.rect(ex - 1, my, 2, 1), darker(b.skin, 0.55));
            break;
        case Face::Angry:
            p.fill(p.rect(ex - 2, my, 4, 2), EYE);
            p.fill(p.rect(ex - 1, my, 2, 1), WHITE);
            break;
        case Face::Smug:
            p.fill(p.rect(ex - 1, my, 3, 1), EYE);
            p.set(ex + 2, my - 1, EYE);
            break;
        case Face::Worried:
            p.set(ex - 2, my + 1, EYE);
            p.set(ex - 1, my, EYE);
            p.set(ex, my + 1, EYE);
            p.set(ex + 1, my, EYE);
            break;
    }
    // Angry gets no cheek spots here; draw_mood() reddens the whole skin for that expression
    // instead.
    if (f != Face::Angry) {
        Rgba blush = f == Face::Shy ? rgb(0xEA, 0x80, 0x78) : BLUSH;
        p.fill(p.rect(lx - 3, ey + 3, 2, 1), blush);
        p.fill(p.rect(rx + 3, ey + 3, 2, 1), blush);
    }
    if (glasses) {
        Rgba frame = rgb(0x3A, 0x30, 0x40);
        // Just the border of each lens is painted, so the eyes drawn earlier stay visible inside.
        // With eyes at 24 and 34 the frames cover columns 22 to 26 and 33 to 37; the offsets -2
        // and -1 differ because they mirror about x = 30.
        for (int x : {lx - 2, rx - 1}) p.edge(p.round_rect(x, ey - 1, 5, 5, 1), frame);
        // The bridge fills exactly the gap between the frames: it starts at lx + 3 = 27 and is 34
        // - 24 - 4 = 6 wide, ending at column 32.
        p.fill(p.rect(lx + 3, ey, rx - lx - 4, 1), frame);
    }
}

// ---- hair, drawn over the head; `back` parts go behind everything ----

void hair_cap(Pic& p, const Body& b, Rgba c, double depth = 0.42) {
    // the crown: the head's upper part, with a fringe line across the forehead
    Mask h = head_mask(p, b).grown(1);
    // depth is the share of the head's height, measured from the crown, that the hair covers; 0.5
    // would reach the middle. For the default head 0.42 gives 17 - 11 * 0.16 = 15.24, cut to 15,
    // so hair fills rows up to 14 and stays clear of the eyes at row 18.
    Mask crown = h & p.rect(0, 0, 60, static_cast<int>(b.head_cy - b.head_ry * (1 - 2 * depth)));
    part(p, crown, c, 0.25, 0.15);
}

// Builds one triangular lock per neighbouring pair of points, so n points give n - 1 locks. A
// lock's point is the midpoint of its pair, not a given tip: (19, 15) and (25, 11) meet at (22,
// 13). It hangs below the hairline only if that mean height lies below base - 1. Flat filled and
// without an edge, the locks merge with the cap painted before.
void fringe(Pic& p, const Body& b, Rgba c, const std::vector<Pt>& tips) {
    // jagged locks hanging from the crown line to the given tips
    double base = b.head_cy - b.head_ry * 0.35;
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // list; none or one point draws nothing.
    for (std::size_t i = 0; i + 1 < tips.size(); ++i) {
        Pt a = tips[i], z = tips[i + 1];
        p.fill(p.poly({{a.x, base - 1}, {z.x, base - 1}, {(a.x + z.x) / 2, (a.y + z.y) / 2}}), c);
    }
}

// Two strips beside the face, from four rows above the head's centre down to the row before to_y,
// which is an absolute canvas row and not a length. They are painted over the face, so a large
// width would start to hide glasses and cheeks.
void side_locks(Pic& p, const Body& b, Rgba c, double to_y, double width = 3) {
    double l = b.cx - b.head_rx - 0.5, r = b.cx + b.head_rx + 0.5;
    part(p, p.round_rect(static_cast<int>(l) - 1, static_cast<int>(b.head_cy - 4), static_cast<int>(width) + 1,
                         static_cast<int>(to_y - b.head_cy + 4), 1),
         c, 0.2, 0.2);
    part(p, p.round_rect(static_cast<int>(r - width), static_cast<int>(b.head_cy - 4), static_cast<int>(width) + 1,
                         static_cast<int>(to_y - b.head_cy + 4), 1),
         c, 0.2, 0.2);
}

// Joins three pieces of the grown head: everything above the forehead line and a narrow sideburn
// on either side. The parting is cut out of the mask instead of being painted in skin colour, so
// the forehead that head() already drew shows through.
void short_hair(Pic& p, const Body& b, Rgba c) {
    Mask h = head_mask(p, b).grown(1);
    // The last strip asks for a width of 60 and would run off the canvas; the intersection with
    // the head is what limits it. For the default head the crown ends above row 14, while the
    // sideburns go down to row 18.
    Mask top = (h & p.rect(0, 0, 60, static_cast<int>(b.head_cy - 3))) | (h & p.rect(0, 0, static_cast<int>(b.cx - b.head_rx + 3), static_cast<int>(b.head_cy + 2))) |
               (h & p.rect(static_cast<int>(b.cx + b.head_rx - 2), 0, 60, static_cast<int>(b.head_cy + 2)));
    // a parted fringe: a notch in the forehead line
    top = top - p.poly({{b.cx - 7, b.head_cy - 3}, {b.cx - 2, b.head_cy - 7}, {b.cx + 6, b.head_cy - 3}});
    part(p, top, c, 0.25, 0.15);
    p.fill(p.line_mask(b.cx - 8, b.head_cy - 8, b.cx - 2, b.head_cy - 10, 1), lighter(c, 0.35));
}

// Starts from an oval larger than the head and takes the face out of it. length is where the hair
// ends below the head's centre; beyond head_ry + 0.5 it has no further effect, because the oval
// itself stops there.
void bob_hair(Pic& p, const Body& b, Rgba c, double length) {
    Mask outer = p.ellipse(b.cx, b.head_cy - 1, b.head_rx + 2.5, b.head_ry + 1.5) & p.rect(0, 0, 60, static_cast<int>(b.head_cy + length));
    Mask face_hole = p.ellipse(b.cx, b.head_cy + 4, b.head_rx - 2.5, b.head_ry - 2);
    // The oval hole gives the curved fringe, and the rectangle then clears everything beneath it
    // so that hair remains at the sides only. For the default head it opens columns 21 to 39 from
    // row 15 down, which also leaves room for the glasses.
    Mask m = outer - face_hole - p.rect(static_cast<int>(b.cx - b.head_rx + 3), static_cast<int>(b.head_cy - 2), static_cast<int>(2 * b.head_rx - 5), 20);
    part(p, m, c, 0.25, 0.15);
    p.fill(p.line_mask(b.cx - 7, b.head_cy - 8, b.cx - 1, b.head_cy - 10, 1), lighter(c, 0.35));
}

// Belongs in a figure's back step: it is one solid block behind head and shoulders, and the body
// painted later hides its middle. to_y is an absolute row. The colour is slightly darker than the
// front hair so the two layers separate.
void long_hair_back(Pic& p, const Body& b, Rgba c, int to_y) {
    Mask m = p.round_rect(static_cast<int>(b.cx - b.head_rx - 1), static_cast<int>(b.head_cy), static_cast<int>(2 * b.head_rx + 2),
                          to_y - static_cast<int>(b.head_cy), 4) |
             p.ellipse(b.cx, b.head_cy, b.head_rx + 1.5, b.head_ry + 1);
    part(p, m, darker(c, 0.08), 0.1, 0.2);
}

// ---- things people carry ----

void cane(Pic& p, int x, int y0, int y1) {
    part(p, p.rect(x, y0, 2, y1 - y0), rgb(0x7A, 0x4A, 0x2A), 0.2, 0.2);
    part(p, p.round_rect(x - 3, y0 - 1, 5, 2, 1), rgb(0x7A, 0x4A, 0x2A), 0.2, 0.2);
}

// The lit screen leaves a one-pixel case at the top and sides and two rows at the bottom.
void phone(Pic& p, int x, int y) {
    part(p, p.round_rect(x, y, 5, 8, 1), rgb(0x3A, 0x3A, 0x48), 0.2, 0.2);
    p.fill(p.rect(x + 1, y + 1, 3, 5), rgb(0x8A, 0xC8, 0xE8));
    p.set(x + 1, y + 1, WHITE);
}

// Needs one free row above y, since the viewfinder bump is painted at y - 1, outside the rounded
// body.
void camera(Pic& p, int x, int y, Rgba body = rgb(0x3A, 0x3A, 0x42)) {
    part(p, p.round_rect(x, y, 9, 6, 1), body, 0.2, 0.2);
    p.fill(p.circle(x + 4.5, y + 3.5, 2.2), rgb(0x7A, 0x9A, 0xB8));
    p.set(x + 4, y + 2, WHITE);
    p.fill(p.rect(x + 6, y - 1, 2, 1), body);
}

// Occupies 7 x 9 pixels. The red band is filled over the page's upper edge, and the three ruled
// lines land on y + 3, y + 5 and y + 7, which keeps the bottom border intact.
void notebook(Pic& p, int x, int y) {
    part(p, p.rect(x, y, 7, 9), rgb(0xF0, 0xE6, 0xC8), 0.1, 0.2);
    p.fill(p.rect(x, y, 7, 2), rgb(0xD9, 0x53, 0x4F));
    for (int k = 0; k < 3; ++k) p.fill(p.rect(x + 1, y + 3 + k * 2, 5, 1), rgb(0x9A, 0x8A, 0x78));
}

// ---- the cast ----

struct Figure {
    // The steps receive this body when paint() runs, not when the figure is built. A builder may
    // therefore set body fields after its lambdas, and draw_mood() can still change the skin of a
    // finished figure.
    Body body;
    // May be left empty, as may top; paint() tests both before calling them.
    std::function<void(Pic&, const Body&)> back;   // behind the body
    // Must be set: paint() calls it without a test, and calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(Pic&, const Body&)> dress;  // legs, torso, arms
    // Runs after the face, so it can cover features: hats over foreheads, moustaches over mouths,
    // dark lenses over eyes.
    std::function<void(Pic&, const Body&)> top;    // hair, hats, glasses, held things
    Face face = Face::Smile;
    bool glasses = false;
};

// Layers the figure from back to front, later steps overwriting earlier ones. The outline is added
// last because it surrounds whatever is opaque by then; run earlier, it would leave hats and
// carried things without one. It lies outside the shape, so a figure needs a free pixel towards
// the canvas border to show it there.
Pic paint(const Figure& f) {
    Pic p(CHARACTER, CHARACTER);
    const Body& b = f.body;
    if (f.back) f.back(p, b);
    f.dress(p, b);
    head(p, b);
    face(p, b, f.face, f.glasses);
    if (f.top) f.top(p, b);
    p.outline();
    return p;
}

// The hat needs height, so this body sits lower than the default: the head moves down three rows
// and the torso follows to keep the overlap at the neck.
Figure chef() {
    Figure f;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x36, 0x40));
        torso(p, b, SHIRT_WHITE);
        // the double row of buttons and a red neckerchief
        for (int y : {b.top + 6, b.top + 10, b.top + 14}) {
            // Columns 27 and 32 are equally far from the middle line at 30, as the neighbouring
            // set() call completes the pair.
            p.set(static_cast<int>(b.cx) - 3, y, rgb(0xB8, 0xB0, 0xA8));
            p.set(static_cast<int>(b.cx) + 2, y, rgb(0xB8, 0xB0, 0xA8));
        }
        part(p, p.poly({{b.cx - 5, b.top}, {b.cx + 5, b.top}, {b.cx, b.top + 5}}), rgb(0xD9, 0x53, 0x4F), 0.2, 0.2);
        // Nine of the thirteen arm rows are sleeve, which leaves the forearms bare. The ladle is
        // painted after the arm so that its handle passes in front of the hand.
        arms(p, b, SHIRT_WHITE, b.skin, 9);
        // a ladle in the right hand
        part(p, p.rect(static_cast<int>(b.cx) + b.half + 1, b.top - 2, 2, 16), rgb(0x9A, 0x9A, 0xA0), 0.2, 0.2);
        part(p, p.ellipse(b.cx + b.half + 2, b.top - 3, 3.5, 2.5), rgb(0xB8, 0xBC, 0xC4), 0.3, 0.2);
    };
    f.top = [](Pic& p, const Body& b) {
        short_hair(p, b, HAIR_BLACK);
        // the tall white toque: a band and a puffed crown
        Mask band = p.rect(static_cast<int>(b.cx - 10), static_cast<int>(b.head_cy - 12), 20, 5);
        Mask puff = p.ellipse(b.cx - 5, b.head_cy - 15, 6.5, 5.5) | p.ellipse(b.cx + 5, b.head_cy - 15, 6.5, 5.5) |
                    p.ellipse(b.cx, b.head_cy - 18, 7, 5.5);
        // The puffed crown goes first and the band second, so the band covers the ragged lower
        // edge where the three ovals end.
        part(p, puff, WHITE, 0.1, 0.18);
        part(p, band, rgb(0xEE, 0xEA, 0xE2), 0.1, 0.2);
    };
    f.face = Face::Smile;
    f.body.head_cy = 20;
    f.body.top = 30;
    f.body.bottom = 46;
    return f;
}

// Her perm is in two layers, curls behind the head and a cap on top. Both lambdas hold the colour
// by value, because the local perm is gone by the time paint() calls them.
Figure auntie() {
    Figure f;
    Rgba perm = rgb(0x4A, 0x2E, 0x26);
    f.back = [perm](Pic& p, const Body& b) {
        for (double x = b.cx - 12; x <= b.cx + 12; x += 4) part(p, p.circle(x, b.head_cy + 4, 3.4), perm, 0.3, 0.2);
    };
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x34, 0x4A));
        Rgba cardigan = rgb(0x8A, 0x5A, 0x9A);
        torso(p, b, cardigan);
        part(p, p.rect(static_cast<int>(b.cx) - 3, b.top, 6, b.bottom - b.top), rgb(0xF0, 0xA8, 0xB8), 0.1, 0.2);
        // With the default body the buttons fall on rows 30, 34, 38 and 42; the loop stops before
        // the hem at row 45.
        for (int y = b.top + 3; y < b.bottom; y += 4) p.set(static_cast<int>(b.cx), y, WHITE);
        arms(p, b, cardigan, b.skin);
        // a string bag of groceries with a leek sticking out
        int x = static_cast<int>(b.cx) + b.half + 1, y = b.top + 12;
        // Leaves first, then the white stem over their lower part, then the bag over both, so the
        // leek seems to stick out of the bag.
        p.fill(p.line_mask(x + 2, y + 2, x + 7, y - 14, 2), rgb(0x6B, 0xBF, 0x47));
        p.fill(p.line_mask(x + 2, y + 2, x + 4, y - 6, 2), rgb(0xF2, 0xF0, 0xE0));
        part(p, p.round_rect(x - 1, y + 2, 10, 9, 3), rgb(0xD9, 0x53, 0x4F), 0.2, 0.2);
        p.fill(p.rect(x + 1, y + 5, 6, 1), rgb(0xF0, 0xC0, 0x60));
    };
    f.top = [perm](Pic& p, const Body& b) {
        // a permed cap of curls
        Mask curls(60, 60);
        // Curls further from the middle sit lower, by a quarter of their distance: 11 pixels out
        // means 2.75 rows down, which bends the row around the skull. They are joined into one
        // mask before painting, so the dark edge follows the outer contour and not every single
        // curl. The mask is sized by hand and has to match the canvas.
        for (double x = b.cx - 11; x <= b.cx + 11; x += 4.4) curls = curls | p.circle(x, b.head_cy - 8 + std::abs(x - b.cx) * 0.25, 4);
        // The oval closes the gaps between the curls and the forehead.
        curls = curls | p.ellipse(b.cx, b.head_cy - 7, b.head_rx, 5);
        part(p, curls, perm, 0.3, 0.2);
        for (double x = b.cx - 9; x <= b.cx + 9; x += 4.4) p.set(static_cast<int>(x), static_cast<int>(b.head_cy - 10), lighter(perm, 0.4));
    };
    return f;
}

Figure wangayi() {
    Figure f;
    f.body.skin = SKIN_OLD;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x34, 0x38));
        Rgba jacket = rgb(0xC0, 0x3A, 0x34);
        torso(p, b, jacket);
        arms(p, b, jacket, b.skin);
        // the flowered apron she wears to the market and back
        apron(p, b, rgb(0xF2, 0xE4, 0xC8));
        // Offsets from the middle column and the torso's top. Both pixels of a flower have to land
        // on the apron, columns 23 to 36 and rows 31 to 47; the lowest, (-5, 18), sits at columns
        // 25 and 26 of row 45.
        for (auto [dx, dy] : {std::pair{-4, 8}, {3, 10}, {-2, 14}, {4, 16}, {-5, 18}}) {
            int x = static_cast<int>(b.cx) + dx, y = b.top + dy;
            p.set(x, y, rgb(0xE0, 0x60, 0x70));
            p.set(x + 1, y, rgb(0x6B, 0xBF, 0x47));
        }
    };
    f.top = [](Pic& p, const Body& b) {
        Rgba c = HAIR_GREY;
        Mask h = head_mask(p, b).grown(1);
        // The same three-piece construction as in short_hair(), but with narrower sides that reach
        // one row lower and without a parting.
        Mask cap = (h & p.rect(0, 0, 60, static_cast<int>(b.head_cy - 4))) |
                   (h & p.rect(0, 0, static_cast<int>(b.cx - b.head_rx + 2), static_cast<int>(b.head_cy + 3))) |
                   (h & p.rect(static_cast<int>(b.cx + b.head_rx - 1), 0, 60, static_cast<int>(b.head_cy + 3)));
        part(p, cap, c, 0.2, 0.2);
        part(p, p.ellipse(b.cx, b.head_cy - 13, 6, 4.5), c, 0.25, 0.2);  // the bun on top, with a hairpin
        // Painted after the bun and running from its lower left to its upper right, so the pin
        // appears to pass across it.
        p.fill(p.line_mask(b.cx - 8, b.head_cy - 11, b.cx + 7, b.head_cy - 16, 1), rgb(0xC8, 0x8A, 0x2E));
        p.set(static_cast<int>(b.cx) - 3, static_cast<int>(b.head_cy - 15), lighter(c, 0.4));
        for (int x = static_cast<int>(b.cx) - 8; x < b.cx + 8; x += 3) p.set(x, static_cast<int>(b.head_cy - 6), darker(c, 0.3));
        // laugh lines
        p.set(static_cast<int>(b.cx) - 9, static_cast<int>(b.head_cy) + 1, darker(b.skin, 0.3));
        // These marks lie just outside the laughing eyes, at columns 21 and 38. They are set here
        // and not with the clothes because head() would paint over them.
        p.set(static_cast<int>(b.cx) + 8, static_cast<int>(b.head_cy) + 1, darker(b.skin, 0.3));
    };
    f.face = Face::Grin;
    return f;
}

Figure linxiaoman() {
    Figure f;
    // Replaces the whole body, so any single field has to be changed after this line and not
    // before.
    f.body = child();
    f.back = [](Pic& p, const Body& b) {
        // the school bag behind her shoulders
        part(p, p.round_rect(static_cast<int>(b.cx) - 11, b.top - 2, 22, 14, 4), rgb(0xF0, 0xB0, 0x30), 0.2, 0.25);
        // pigtails
        for (int side : {-1, 1}) {
            // The pigtails' centres lie 2.5 pixels beyond the side of the head, at columns 16 and
            // 44, so their inner edge tucks behind the head painted later.
            double x = b.cx + side * (b.head_rx + 2.5);
            part(p, p.ellipse(x, b.head_cy + 3, 3.2, 5.5), HAIR_BLACK, 0.25, 0.2);
        }
    };
    f.dress = [](Pic& p, const Body& b) {
        // With skirt set the first colour has no effect on the legs; it is the same blue as the
        // skirt polygon that follows.
        legs(p, b, rgb(0x3A, 0x4A, 0x7A), rgb(0xD9, 0x53, 0x4F), true);
        Rgba skirt = rgb(0x3A, 0x4A, 0x7A);
        // The skirt widens from the waist at b.top + 9 to a hem three rows below the torso. It
        // starts inside the torso area, so the shirt must end at that same row.
        part(p, p.poly({{b.cx - b.half - 1, b.bottom + 3}, {b.cx + b.half + 1, b.bottom + 3}, {b.cx + b.half - 1, b.top + 9}, {b.cx - b.half + 1, b.top + 9}}),
             skirt, 0.15, 0.2);
        // Clipped at b.top + 9, exactly where the skirt begins; the full torso would hide the
        // skirt's upper part.
        part(p, torso_mask(p, b) & p.rect(0, 0, 60, b.top + 9), SHIRT_WHITE, 0.1, 0.2);
        // the red scarf of a primary-school pupil
        part(p, p.poly({{b.cx - 4, b.top}, {b.cx + 4, b.top}, {b.cx + 1, b.top + 6}, {b.cx - 1, b.top + 6}}), rgb(0xD9, 0x30, 0x2A), 0.2, 0.2);
        arms(p, b, SHIRT_WHITE, b.skin, 5);
        // bag straps
        p.fill(p.rect(static_cast<int>(b.cx) - b.half + 1, b.top + 1, 2, 8), rgb(0xC8, 0x88, 0x20));
        p.fill(p.rect(static_cast<int>(b.cx) + b.half - 3, b.top + 1, 2, 8), rgb(0xC8, 0x88, 0x20));
    };
    f.top = [](Pic& p, const Body& b) {
        bob_hair(p, b, HAIR_BLACK, 3);
        // The red bobbles sit where the pigtails meet the head and are painted after the hair,
        // otherwise the bob would cover them.
        for (int side : {-1, 1}) part(p, p.circle(b.cx + side * (b.head_rx + 1), b.head_cy - 3, 2), rgb(0xD9, 0x53, 0x4F), 0.3, 0.2);
    };
    f.face = Face::Shy;
    return f;
}

Figure office() {
    Figure f;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x44, 0x48, 0x56), rgb(0x26, 0x22, 0x22));
        torso(p, b, rgb(0xE8, 0xEE, 0xF4));
        // collar and a blue tie
        p.fill(p.poly({{b.cx - 4, b.top}, {b.cx, b.top + 3}, {b.cx - 1, b.top + 4}, {b.cx - 5, b.top + 1}}), WHITE);
        p.fill(p.poly({{b.cx + 4, b.top}, {b.cx, b.top + 3}, {b.cx + 1, b.top + 4}, {b.cx + 5, b.top + 1}}), WHITE);
        // The tie's tip ends at b.top + 15 = 42, the very row on which the belt below is drawn, so
        // the two meet without overlapping.
        part(p, p.poly({{b.cx - 1.5, b.top + 2}, {b.cx + 1.5, b.top + 2}, {b.cx + 2.5, b.top + 13}, {b.cx, b.top + 15}, {b.cx - 2.5, b.top + 13}}),
             rgb(0x3A, 0x6A, 0xB0), 0.25, 0.2);
        p.fill(p.rect(static_cast<int>(b.cx) - b.half + 1, b.bottom - 3, 2 * b.half - 2, 1), rgb(0x3A, 0x32, 0x30));  // belt
        arms(p, b, rgb(0xE8, 0xEE, 0xF4), b.skin);
        // a briefcase
        int x = static_cast<int>(b.cx) + b.half - 1, y = b.top + 14;
        // Painted after the arms so that the case covers the right hand, whose centre is at column
        // 42, row 41.5; the handle above it then looks gripped.
        part(p, p.round_rect(x, y, 11, 8, 1), rgb(0x6A, 0x42, 0x2A), 0.2, 0.25);
        p.fill(p.rect(x + 4, y - 2, 3, 2), rgb(0x4A, 0x2E, 0x1E));
    };
    f.top = [](Pic& p, const Body& b) {
        // neatly combed to one side
        Mask h = head_mask(p, b).grown(1);
        Mask cap = (h & p.rect(0, 0, 60, static_cast<int>(b.head_cy - 4))) |
                   (h & p.rect(0, 0, static_cast<int>(b.cx - b.head_rx + 2), static_cast<int>(b.head_cy + 1))) |
                   (h & p.rect(static_cast<int>(b.cx + b.head_rx - 1), 0, 60, static_cast<int>(b.head_cy + 1)));
        // Unlike the other pieces this one is not cut to the head. At row 9 the head ends near
        // column 38 while the polygon runs to 42, so the combed hair stands out on one side and
        // changes the silhouette.
        cap = cap | p.poly({{b.cx - 2, b.head_cy - 10}, {b.cx + 12, b.head_cy - 8}, {b.cx + 12, b.head_cy - 2}});
        part(p, cap, HAIR_BLACK, 0.25, 0.15);
        p.fill(p.line_mask(b.cx - 6, b.head_cy - 9, b.cx + 2, b.head_cy - 10, 1), lighter(HAIR_BLACK, 0.4));
    };
    f.face = Face::Calm;
    return f;
}

Figure student() {
    Figure f;
    Rgba hair = rgb(0x5A, 0x36, 0x28);
    f.back = [hair](Pic& p, const Body& b) { long_hair_back(p, b, hair, b.top + 12); };
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, DENIM, rgb(0xF2, 0xEE, 0xE6));
        Rgba hoodie = rgb(0x8A, 0xB8, 0xD8);
        torso(p, b, hoodie);
        // The drawstrings sit one pixel either side of the middle column and differ in length by
        // one row, which keeps them from reading as a zip.
        p.fill(p.rect(static_cast<int>(b.cx) - 1, b.top + 2, 1, 6), WHITE);  // drawstrings
        p.fill(p.rect(static_cast<int>(b.cx) + 1, b.top + 2, 1, 5), WHITE);
        arms(p, b, hoodie, b.skin);
        // a book held against her chest
        part(p, p.rect(static_cast<int>(b.cx) - 9, b.top + 8, 8, 10), rgb(0xD9, 0x53, 0x4F), 0.2, 0.2);
        p.fill(p.rect(static_cast<int>(b.cx) - 8, b.top + 9, 1, 8), rgb(0xF5, 0xE6, 0xC8));
    };
    f.top = [hair](Pic& p, const Body& b) {
        // The order is cap, fringe, side locks: the fringe hangs from the cap, and the locks close
        // the sides where the cap ends.
        hair_cap(p, b, hair, 0.38);
        fringe(p, b, hair, {{b.cx - 11, b.head_cy - 3}, {b.cx - 6, b.head_cy - 6}, {b.cx - 1, b.head_cy - 5}, {b.cx + 5, b.head_cy - 6}, {b.cx + 11, b.head_cy - 3}});
        // The locks cover columns 16 to 19 and 39 to 42, clear of the glasses frames at 22 to 37,
        // which face() has already drawn beneath them.
        side_locks(p, b, hair, b.head_cy + 9, 3);
    };
    f.glasses = true;
    return f;
}

Figure courier() {
    Figure f;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x3E, 0x4A), rgb(0x2A, 0x2A, 0x2E));
        Rgba jacket = rgb(0xF2, 0xC4, 0x1F);
        torso(p, b, jacket);
        p.fill(p.rect(static_cast<int>(b.cx) - b.half + 1, b.top + 9, 2 * b.half - 2, 2), rgb(0xE8, 0xE8, 0xE0));  // reflective band
        // The zip is drawn after the reflective band and therefore crosses it.
        p.fill(p.rect(static_cast<int>(b.cx), b.top + 1, 1, b.bottom - b.top - 2), darker(jacket, 0.35));
        arms(p, b, jacket, b.skin);
        // a takeaway box under the arm
        int x = static_cast<int>(b.cx) - b.half - 9, y = b.top + 8;
        // Drawn after the arms, the box covers the left sleeve and hand and so seems to be held
        // under the arm.
        part(p, p.rect(x, y, 10, 9), rgb(0xE8, 0xD8, 0xB8), 0.15, 0.25);
        p.fill(p.rect(x, y + 3, 10, 1), rgb(0xD9, 0x53, 0x4F));
    };
    f.top = [](Pic& p, const Body& b) {
        // helmet with a visor over short hair
        Mask dome = p.ellipse(b.cx, b.head_cy - 2, b.head_rx + 2, b.head_ry) & p.rect(0, 0, 60, static_cast<int>(b.head_cy - 2));
        part(p, dome, rgb(0xF2, 0xC4, 0x1F), 0.3, 0.2);
        // The dome is cut off flat above row 15; this strip, on rows 13 to 15, lies over that cut
        // and forms the visor.
        part(p, p.rect(static_cast<int>(b.cx - b.head_rx - 2), static_cast<int>(b.head_cy - 4), static_cast<int>(2 * b.head_rx + 4), 3),
             rgb(0xE0, 0x9A, 0x10), 0.2, 0.2);
        p.fill(p.rect(static_cast<int>(b.cx) - 2, static_cast<int>(b.head_cy - b.head_ry - 1), 4, 7), rgb(0xE8, 0xE8, 0xE0));
        // Hair starts at row 16, the first row below the visor, and shows at the sides of the face
        // only.
        p.fill(p.rect(static_cast<int>(b.cx - b.head_rx - 1), static_cast<int>(b.head_cy - 1), 2, 6), HAIR_BLACK);
        p.fill(p.rect(static_cast<int>(b.cx + b.head_rx - 1), static_cast<int>(b.head_cy - 1), 2, 6), HAIR_BLACK);
    };
    f.face = Face::Grin;
    return f;
}

Figure grandpa() {
    Figure f;
    f.body.skin = SKIN_OLD;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x5A, 0x50, 0x48), rgb(0x2A, 0x24, 0x22));
        Rgba vest = rgb(0x7A, 0x6A, 0x50);
        torso(p, b, rgb(0xE8, 0xE2, 0xD4));
        // The shirt is painted as a full torso first, then the vest goes over it with a V cut out,
        // so the neckline shows shirt without a third shape. The V ends at b.top + 10, just above
        // the upper button.
        part(p, torso_mask(p, b) - p.poly({{b.cx - 3, b.top}, {b.cx + 3, b.top}, {b.cx, b.top + 10}}), vest, 0.15, 0.25);
        for (int y : {b.top + 11, b.top + 14}) p.set(static_cast<int>(b.cx), y, rgb(0xE0, 0xC8, 0x90));
        arms(p, b, vest, b.skin);
        // Runs down to b.ground so the tip stands level with the shoes. It comes after arms()
        // because the handle has to lie over the hand.
        cane(p, static_cast<int>(b.cx) + b.half + 4, b.top + 12, b.ground);
    };
    f.top = [](Pic& p, const Body& b) {
        // grey temples, a flat cap, white brows and moustache
        p.fill(p.rect(static_cast<int>(b.cx - b.head_rx), static_cast<int>(b.head_cy - 4), 3, 7), HAIR_GREY);
        p.fill(p.rect(static_cast<int>(b.cx + b.head_rx - 2), static_cast<int>(b.head_cy - 4), 3, 7), HAIR_GREY);
        Mask cap = p.ellipse(b.cx, b.head_cy - 5, b.head_rx + 1.5, 7) & p.rect(0, 0, 60, static_cast<int>(b.head_cy - 4));
        part(p, cap, rgb(0x6A, 0x5E, 0x50), 0.25, 0.2);
        // The brim covers the flat lower cut of the cap above it.
        part(p, p.round_rect(static_cast<int>(b.cx - 8), static_cast<int>(b.head_cy - 6), 18, 3, 1), rgb(0x5A, 0x4E, 0x42), 0.2, 0.2);
        // Same formulas as in face(), so the brows stand over the eyes.
        int ey = static_cast<int>(b.head_cy) + 1, ex = static_cast<int>(b.cx);
        p.fill(p.rect(ex - 7, ey - 2, 4, 1), WHITE);
        p.fill(p.rect(ex + 3, ey - 2, 4, 1), WHITE);
        // This moustache spans rows ey + 4 and ey + 5, and the second is the mouth row of face(),
        // so the Calm mouth disappears beneath it.
        p.fill(p.rect(ex - 3, ey + 4, 6, 2), rgb(0xF0, 0xEC, 0xE4));
    };
    f.face = Face::Calm;
    return f;
}

Figure fitness() {
    Figure f;
    f.body.skin = SKIN_TAN;
    f.body.half = 11;
    f.dress = [](Pic& p, const Body& b) {
        // Asking for a skirt is simply the way to get bare legs; the shorts follow on the next
        // line.
        legs(p, b, rgb(0x2A, 0x2E, 0x3A), rgb(0xF2, 0xEE, 0xE6), true);
        // Starts three rows inside the torso, which is painted next and hides them, leaving the
        // lower three rows visible below the hem of the shirt.
        part(p, p.rect(static_cast<int>(b.cx) - b.half + 1, b.bottom - 3, 2 * b.half - 2, 6), rgb(0x2A, 0x2E, 0x3A), 0.15, 0.2);  // shorts
        torso(p, b, rgb(0xD9, 0x3A, 0x3A));
        p.fill(p.rect(static_cast<int>(b.cx) - 3, b.top + 4, 6, 1), rgb(0xF2, 0xEE, 0xE6));
        // bare, broad arms
        for (int side : {-1, 1}) {
            // He does not use arms(): these are six pixels wide instead of four, begin at the
            // shoulder line and are skin throughout. The left one starts a full arm width outside
            // the torso, the right one at its edge.
            int x = side < 0 ? static_cast<int>(b.cx) - b.half - 6 : static_cast<int>(b.cx) + b.half;
            part(p, p.round_rect(x, b.top, 6, 14, 3), b.skin, 0.25, 0.25);
            part(p, p.circle(x + 3, b.top + 15, 2.6), b.skin, 0.2, 0.2);
        }
        // a water bottle
        part(p, p.round_rect(static_cast<int>(b.cx) + b.half + 1, b.top + 12, 4, 9, 1), rgb(0x6F, 0xA8, 0xC8), 0.3, 0.2);
    };
    f.top = [](Pic& p, const Body& b) {
        Mask h = head_mask(p, b).grown(1);
        // The sweatband is painted after the hair because it covers the straight lower cut of the
        // crew cut.
        part(p, h & p.rect(0, 0, 60, static_cast<int>(b.head_cy - 5)), HAIR_BLACK, 0.3, 0.1);  // a crew cut
        part(p, p.rect(static_cast<int>(b.cx - b.head_rx), static_cast<int>(b.head_cy - 6), static_cast<int>(2 * b.head_rx + 1), 3),
             rgb(0xF2, 0xEE, 0xE6), 0.1, 0.2);  // sweatband
    };
    f.face = Face::Grin;
    return f;
}

Figure blogger() {
    Figure f;
    Rgba hair = rgb(0xB0, 0x5A, 0x50);
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0xF2, 0xEE, 0xE6), rgb(0xE8, 0x80, 0x90), true);
        // Painted before the torso, so the jacket covers the waistband and the skirt shows from
        // row 45 down to row 48.
        part(p, p.poly({{b.cx - b.half - 1, b.bottom + 4}, {b.cx + b.half + 1, b.bottom + 4}, {b.cx + b.half - 1, b.bottom - 4}, {b.cx - b.half + 1, b.bottom - 4}}),
             rgb(0xF2, 0xEE, 0xE6), 0.1, 0.2);
        Rgba jacket = rgb(0xF0, 0xA0, 0xB8);
        torso(p, b, jacket);
        arms(p, b, jacket, b.skin);
        // phone held up to film the food, a camera on a strap
        phone(p, static_cast<int>(b.cx) + b.half + 1, b.top - 5);
        // The strap's lower end runs into the area of the camera, which is painted next and hides
        // it.
        p.fill(p.line_mask(b.cx - 6, b.top, b.cx + 3, b.top + 9, 1), rgb(0x3A, 0x3A, 0x42));
        camera(p, static_cast<int>(b.cx) - 3, b.top + 8);
    };
    f.top = [hair](Pic& p, const Body& b) {
        bob_hair(p, b, hair, 8);
        // a beret
        part(p, p.ellipse(b.cx - 2, b.head_cy - 10, 10, 3.5), rgb(0xF2, 0xC4, 0x1F), 0.3, 0.2);
        p.fill(p.rect(static_cast<int>(b.cx) - 2, static_cast<int>(b.head_cy - 15), 2, 2), rgb(0xE0, 0x9A, 0x10));
    };
    return f;
}

Figure heziqian() {
    Figure f;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x36, 0x40));
        torso(p, b, SHIRT_WHITE);
        arms(p, b, SHIRT_WHITE, b.skin, 6);
        // Comes after the arms, in the order that most aproned figures use, so the bib's edge is
        // not cut by a sleeve.
        apron(p, b, RIVAL_RED);
        // the rival shop's mark on the apron: a gold stamp
        part(p, p.circle(b.cx, b.top + 13, 3), GOLD, 0.3, 0.2);
        // his notebook of recipes
        notebook(p, static_cast<int>(b.cx) + b.half, b.top + 9);
    };
    f.top = [](Pic& p, const Body& b) {
        short_hair(p, b, HAIR_BLACK);
        // a peaked cap
        Mask cap = p.ellipse(b.cx, b.head_cy - 5, b.head_rx + 1, 8) & p.rect(0, 0, 60, static_cast<int>(b.head_cy - 5));
        part(p, cap, rgb(0x3A, 0x4A, 0x6A), 0.3, 0.2);
        // The peak runs to column 43, past the side of the head, so the cap points to the right;
        // it also covers the cap's flat lower cut.
        part(p, p.round_rect(static_cast<int>(b.cx - 6), static_cast<int>(b.head_cy - 7), 20, 3, 1), rgb(0x2E, 0x3A, 0x56), 0.2, 0.2);
    };
    f.face = Face::Shy;
    return f;
}

Figure reporter() {
    Figure f;
    Rgba hair = HAIR_BROWN;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x5A, 0x4A, 0x40), rgb(0x6A, 0x42, 0x2A));
        Rgba coat = rgb(0xE8, 0xD8, 0xB8);
        torso(p, b, coat);
        p.fill(p.rect(static_cast<int>(b.cx), b.top + 6, 1, b.bottom - b.top - 7), darker(coat, 0.3));
        arms(p, b, coat, b.skin);
        // the pink scarf, the camera on her back strap and the notebook in hand
        part(p, p.round_rect(static_cast<int>(b.cx) - 8, b.top - 1, 16, 5, 2), rgb(0xF0, 0x90, 0xA8), 0.25, 0.2);
        part(p, p.rect(static_cast<int>(b.cx) + 2, b.top + 3, 4, 8), rgb(0xF0, 0x90, 0xA8), 0.25, 0.2);
        // Placed over the left hand, with the notebook over the right one, so both depend on
        // arms() having run.
        camera(p, static_cast<int>(b.cx) - b.half - 4, b.top + 13);
        notebook(p, static_cast<int>(b.cx) + b.half - 1, b.top + 10);
        p.fill(p.line_mask(b.cx + b.half + 7, b.top + 6, b.cx + b.half + 4, b.top + 13, 1), rgb(0xF0, 0xC0, 0x60));  // pen
    };
    f.top = [hair](Pic& p, const Body& b) {
        hair_cap(p, b, hair, 0.4);
        // The pairs of points average out to locks of uneven length; see fringe() for how a tip is
        // derived.
        fringe(p, b, hair, {{b.cx - 11, b.head_cy - 2}, {b.cx - 5, b.head_cy - 6}, {b.cx + 1, b.head_cy - 4}, {b.cx + 7, b.head_cy - 6}, {b.cx + 11, b.head_cy - 2}});
        // the bun on top of her head
        part(p, p.circle(b.cx + 1, b.head_cy - 13, 4.8), hair, 0.3, 0.2);
        p.fill(p.rect(static_cast<int>(b.cx) - 3, static_cast<int>(b.head_cy - 10), 8, 1), rgb(0xF0, 0x90, 0xA8));
    };
    f.face = Face::Smile;
    return f;
}

Figure mystery() {
    Figure f;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x34, 0x30), rgb(0x22, 0x1C, 0x1A));
        Rgba coat = rgb(0xA8, 0x8A, 0x5A);
        // the trench coat reaches below the knees
        Mask m = p.round_rect(static_cast<int>(b.cx) - b.half - 1, b.top, 2 * b.half + 2, b.bottom - b.top + 6, 3);
        part(p, m, coat, 0.15, 0.25);
        p.fill(p.line_mask(b.cx - 4, b.top, b.cx + 1, b.bottom + 5, 1), darker(coat, 0.3));
        p.fill(p.rect(static_cast<int>(b.cx) - b.half, b.top + 11, 2 * b.half, 2), darker(coat, 0.2));  // belt
        // the collar turned up
        part(p, p.poly({{b.cx - 9, b.top - 3}, {b.cx - 2, b.top + 1}, {b.cx - 3, b.top + 6}, {b.cx - 9, b.top + 2}}), lighter(coat, 0.1), 0.2, 0.2);
        part(p, p.poly({{b.cx + 9, b.top - 3}, {b.cx + 2, b.top + 1}, {b.cx + 3, b.top + 6}, {b.cx + 9, b.top + 2}}), lighter(coat, 0.1), 0.2, 0.2);
        arms(p, b, coat, b.skin);
    };
    f.top = [](Pic& p, const Body& b) {
        // a fedora pulled low and dark glasses
        part(p, p.ellipse(b.cx, b.head_cy - 6, b.head_rx + 6, 3.2), rgb(0x4A, 0x3A, 0x30), 0.2, 0.25);
        // The crown goes over the brim, and the dark band after it covers the place where they
        // join.
        part(p, p.round_rect(static_cast<int>(b.cx - 9), static_cast<int>(b.head_cy - 16), 18, 10, 3), rgb(0x5A, 0x46, 0x3A), 0.25, 0.2);
        p.fill(p.rect(static_cast<int>(b.cx - 9), static_cast<int>(b.head_cy - 9), 18, 2), rgb(0x2A, 0x20, 0x1C));
        int ey = static_cast<int>(b.head_cy) + 1, ex = static_cast<int>(b.cx);
        // The lenses fill columns 22 to 27 and 32 to 37 on rows 17 to 20, which covers the eyes in
        // any of the expressions. When draw_mood() changes this figure, the change has to be read
        // from brows, mouth and skin.
        p.fill(p.rect(ex - 8, ey - 1, 6, 4), rgb(0x22, 0x20, 0x26));
        p.fill(p.rect(ex + 2, ey - 1, 6, 4), rgb(0x22, 0x20, 0x26));
        p.fill(p.rect(ex - 2, ey, 4, 1), rgb(0x22, 0x20, 0x26));
        p.set(ex - 7, ey, rgb(0x8A, 0x9A, 0xB0));
        p.set(ex + 3, ey, rgb(0x8A, 0x9A, 0xB0));
    };
    f.face = Face::Calm;
    return f;
}

// Her shirt, apron, trouser and hair colours are written out again in draw_walk(); change both
// places together or she changes clothes when she starts walking.
Figure waitress() {
    Figure f;
    f.back = [](Pic& p, const Body& b) {
        // the ponytail swings out behind her head
        part(p, p.ellipse(b.cx + 11, b.head_cy + 4, 4, 8), HAIR_BLACK, 0.25, 0.2);
    };
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x36, 0x40));
        Rgba shirt = rgb(0xF0, 0xE4, 0xCC);
        torso(p, b, shirt);
        arms(p, b, shirt, b.skin, 6);
        apron(p, b, APRON_GREEN);
        // Rests on the apron and therefore follows it; the pad after it covers the left hand.
        part(p, p.rect(static_cast<int>(b.cx) - 2, b.top + 12, 5, 3), GOLD, 0.3, 0.2);  // the canteen's badge
        // an order pad in her hand
        notebook(p, static_cast<int>(b.cx) - b.half - 7, b.top + 10);
    };
    f.top = [](Pic& p, const Body& b) {
        hair_cap(p, b, HAIR_BLACK, 0.4);
        fringe(p, b, HAIR_BLACK, {{b.cx - 11, b.head_cy - 3}, {b.cx - 4, b.head_cy - 5}, {b.cx + 3, b.head_cy - 6}, {b.cx + 11, b.head_cy - 3}});
        p.fill(p.rect(static_cast<int>(b.cx) + 8, static_cast<int>(b.head_cy - 7), 3, 3), rgb(0xD9, 0x53, 0x4F));  // hair tie
        p.fill(p.line_mask(b.cx - 6, b.head_cy - 9, b.cx, b.head_cy - 10, 1), lighter(HAIR_BLACK, 0.4));
    };
    return f;
}

Figure hemanchang() {
    Figure f;
    f.body = stout();
    f.body.head_rx = 13;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x30, 0x2A), rgb(0x2A, 0x1E, 0x18));
        Rgba shirt = rgb(0x8A, 0x6A, 0x4A);
        // The belly is an oval joined to the torso, one pixel wider on each side than the torso
        // itself. Joining the masks before painting gives one contour, where two parts would show
        // a seam.
        Mask belly = torso_mask(p, b) | p.ellipse(b.cx, b.bottom - 6, b.half + 1, 9);
        part(p, belly, shirt, 0.15, 0.25);
        arms(p, b, shirt, b.skin);
        apron(p, b, RIVAL_RED);
        part(p, p.circle(b.cx, b.top + 13, 3.5), GOLD, 0.3, 0.2);
        // A small red square inside the gold disc turns it into a coin-like stamp, the same mark
        // that draw_boss() paints larger.
        p.fill(p.rect(static_cast<int>(b.cx) - 1, b.top + 12, 2, 2), RIVAL_RED);
        // a gold chain
        p.fill(p.line_mask(b.cx - 5, b.top + 1, b.cx, b.top + 4, 1), GOLD);
        p.fill(p.line_mask(b.cx + 5, b.top + 1, b.cx, b.top + 4, 1), GOLD);
    };
    f.top = [](Pic& p, const Body& b) {
        // bald on top with grey-black sides, a thick moustache
        p.fill(p.rect(static_cast<int>(b.cx - b.head_rx), static_cast<int>(b.head_cy - 5), 3, 8), HAIR_BLACK);
        p.fill(p.rect(static_cast<int>(b.cx + b.head_rx - 2), static_cast<int>(b.head_cy - 5), 3, 8), HAIR_BLACK);
        p.set(static_cast<int>(b.cx) - 4, static_cast<int>(b.head_cy - 8), lighter(b.skin, 0.5));
        p.set(static_cast<int>(b.cx) - 3, static_cast<int>(b.head_cy - 9), lighter(b.skin, 0.5));
        p.fill(p.line_mask(b.cx - 2, b.head_cy - 10, b.cx + 3, b.head_cy - 12, 1), HAIR_BLACK);  // a last lock
        // One row higher than the mouth line used by face(). The moustache covers rows 21 to 23
        // for this head and so hides the mouth drawn for Smug.
        int my = static_cast<int>(b.head_cy) + 5, ex = static_cast<int>(b.cx);
        part(p, p.poly({{ex - 6.0, my + 1.0}, {ex - 1.0, my - 1.0}, {ex + 1.0, my - 1.0}, {ex + 6.0, my + 1.0}, {ex + 5.0, my + 2.0}, {ex - 5.0, my + 2.0}}),
             HAIR_BLACK, 0.2, 0.1);
        p.fill(p.rect(ex - 7, my - 6, 4, 1), HAIR_BLACK);  // heavy brows
        p.fill(p.rect(ex + 3, my - 6, 4, 1), HAIR_BLACK);
    };
    f.face = Face::Smug;
    return f;
}

Figure apprentice() {
    Figure f;
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x36, 0x40));
        Rgba shirt = rgb(0xE8, 0xEC, 0xF0);
        torso(p, b, shirt);
        arms(p, b, shirt, b.skin, 5);
        // Without the bib the apron starts at the waist, nine rows below the shoulders, which sets
        // him apart from the waitress in the same green.
        apron(p, b, APRON_GREEN, false);
        // a kitchen knife
        int x = static_cast<int>(b.cx) + b.half + 1, y = b.top + 8;
        part(p, p.poly({{x + 0.0, y + 0.0}, {x + 5.0, y - 1.0}, {x + 5.0, y + 5.0}, {x + 0.0, y + 5.0}}), rgb(0xC8, 0xCC, 0xD4), 0.3, 0.2);
        part(p, p.rect(x + 1, y + 5, 3, 5), rgb(0x6A, 0x42, 0x2A), 0.2, 0.2);
    };
    f.top = [](Pic& p, const Body& b) {
        // spiky hair under a headscarf
        Mask spikes(60, 60);
        // Six triangles, centred on columns 20 to 40 in steps of four. They are six pixels wide at
        // the base, so neighbours overlap and the spikes form one jagged row.
        for (double x = b.cx - 10; x <= b.cx + 10; x += 4) spikes = spikes | p.poly({{x - 3, b.head_cy - 6}, {x, b.head_cy - 15}, {x + 3, b.head_cy - 6}});
        // Spikes and crown are painted as one mask to avoid a dark seam between them; the
        // headscarf then covers the straight cut at the forehead.
        part(p, spikes | (head_mask(p, b).grown(1) & p.rect(0, 0, 60, static_cast<int>(b.head_cy - 5))), HAIR_BLACK, 0.3, 0.15);
        part(p, p.rect(static_cast<int>(b.cx - b.head_rx), static_cast<int>(b.head_cy - 7), static_cast<int>(2 * b.head_rx + 1), 3), rgb(0xD9, 0x53, 0x4F), 0.2, 0.2);
        part(p, p.poly({{b.cx + b.head_rx, b.head_cy - 6}, {b.cx + b.head_rx + 5, b.head_cy - 2}, {b.cx + b.head_rx + 2, b.head_cy}}), rgb(0xD9, 0x53, 0x4F), 0.2, 0.2);
    };
    f.face = Face::Grin;
    return f;
}

Figure cashier() {
    Figure f;
    Rgba hair = rgb(0x3A, 0x26, 0x22);
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, rgb(0x3A, 0x34, 0x3A));
        Rgba blouse = rgb(0xF0, 0xE4, 0xD0), vest = rgb(0x7A, 0x3A, 0x6A);
        torso(p, b, blouse);
        // Removing a six-pixel column over the full height leaves the blouse visible down the
        // front, as an open waistcoat.
        part(p, torso_mask(p, b) - p.rect(static_cast<int>(b.cx) - 3, 0, 6, 60), vest, 0.15, 0.25);
        arms(p, b, vest, b.skin);
        // an abacus: the counter's keeper
        int x = static_cast<int>(b.cx) - b.half - 8, y = b.top + 10;
        part(p, p.rect(x, y, 12, 8), rgb(0x7A, 0x4A, 0x2A), 0.2, 0.2);
        p.fill(p.rect(x + 1, y + 1, 10, 6), rgb(0xE8, 0xD8, 0xB0));
        // Odd rows are shifted by one pixel. The beads reach at most x + 9 and y + 6, which stays
        // inside the light field that ends at x + 10 and y + 6.
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 4; ++i) p.set(x + 2 + i * 2 + (k % 2), y + 2 + k * 2, rgb(0xC8, 0x30, 0x28));
    };
    // The bob leaves columns 21 to 39 open beside the eyes, so the glasses frames at 22 to 37 are
    // not covered although the hair is painted later.
    f.top = [hair](Pic& p, const Body& b) { bob_hair(p, b, hair, 5); };
    f.glasses = true;
    f.face = Face::Smile;
    return f;
}

Figure singer() {
    Figure f;
    f.back = [](Pic& p, const Body& b) {
        // the guitar neck behind the shoulder
        p.fill(p.line_mask(b.cx + 4, b.top + 10, b.cx + 18, b.top - 12, 3), rgb(0x6A, 0x42, 0x2A));
        // The neck starts behind the torso and rises past the shoulder; being in the back step,
        // its lower end is hidden and seems to lead to the body of the guitar in front.
        part(p, p.rect(static_cast<int>(b.cx) + 16, b.top - 16, 4, 5), rgb(0x4A, 0x2E, 0x1E), 0.2, 0.2);
    };
    f.dress = [](Pic& p, const Body& b) {
        legs(p, b, DENIM, rgb(0x2A, 0x24, 0x22));
        Rgba shirt = rgb(0x5A, 0x7A, 0x5A);
        torso(p, b, shirt);
        arms(p, b, shirt, b.skin);
        // the guitar body across his front
        Mask g = p.ellipse(b.cx - 3, b.top + 12, 6, 5) | p.ellipse(b.cx + 3, b.top + 10, 4.5, 4);
        part(p, g, rgb(0xD8, 0x98, 0x48), 0.3, 0.25);
        p.fill(p.circle(b.cx - 1, b.top + 11, 1.6), rgb(0x3A, 0x26, 0x1A));
    };
    f.top = [](Pic& p, const Body& b) {
        // curls under a knitted beanie
        Rgba hair = rgb(0x3A, 0x28, 0x20);
        // Painted one at a time, so each curl keeps its own dark edge; the beanie then hides their
        // upper parts.
        for (double x = b.cx - 12; x <= b.cx + 12; x += 6) part(p, p.circle(x, b.head_cy - 1, 3), hair, 0.3, 0.2);
        Mask beanie = p.ellipse(b.cx, b.head_cy - 4, b.head_rx + 1, 10) & p.rect(0, 0, 60, static_cast<int>(b.head_cy - 3));
        part(p, beanie, rgb(0xE8, 0x93, 0x3C), 0.3, 0.2);
        p.fill(p.rect(static_cast<int>(b.cx - b.head_rx), static_cast<int>(b.head_cy - 6), static_cast<int>(2 * b.head_rx + 1), 2), rgb(0xC8, 0x70, 0x20));
    };
    f.face = Face::Grin;
    return f;
}

// Anyone the data names that we have no design for: a neighbour in plausible clothes.
Figure stranger(const std::string& id) {
    // Seeded from the id, so the same unknown name gets the same look on each run and in each mood
    // picture.
    Rng rng(hash_text(id));
    const Rgba tops[] = {rgb(0x6F, 0xA8, 0xC8), rgb(0xE8, 0x93, 0x3C), rgb(0x7F, 0xC2, 0x6B), rgb(0xB0, 0x6A, 0xA0), rgb(0xD9, 0x53, 0x4F)};
    const Rgba hairs[] = {HAIR_BLACK, HAIR_BROWN, rgb(0x4A, 0x2E, 0x26)};
    // The limits are inclusive and must match the arrays: 0 to 4 for five tops, 0 to 2 for three
    // hair colours. The order of the draws matters as well, since inserting or swapping one would
    // change the looks of existing strangers.
    Rgba top = tops[rng.range(0, 4)], hair = hairs[rng.range(0, 2)];
    bool long_hair = rng.range(0, 1) == 1;
    Figure f;
    if (long_hair) f.back = [hair](Pic& p, const Body& b) { long_hair_back(p, b, hair, b.top + 8); };
    f.dress = [top](Pic& p, const Body& b) {
        legs(p, b, TROUSER);
        torso(p, b, top);
        arms(p, b, top, b.skin);
    };
    f.top = [hair](Pic& p, const Body& b) { short_hair(p, b, hair); };
    return f;
}

Figure figure_for(const std::string& id) {
    // Holds builders and not finished figures, so each call makes a fresh Figure that draw_mood()
    // may alter without affecting later pictures. Ids are matched exactly; any other text, the
    // empty one included, goes to stranger().
    static const std::map<std::string, Figure (*)()> cast = {
        {"chef", chef},           {"auntie", auntie},         {"wangayi", wangayi},   {"linxiaoman", linxiaoman},
        {"office", office},       {"student", student},       {"courier", courier},   {"grandpa", grandpa},
        {"fitness", fitness},     {"blogger", blogger},       {"heziqian", heziqian}, {"reporter", reporter},
        {"mystery", mystery},     {"waitress", waitress},     {"hemanchang", hemanchang},
        {"apprentice", apprentice}, {"cashier", cashier},     {"singer", singer},
    };
    if (auto it = cast.find(id); it != cast.end()) return it->second();
    return stranger(id);
}

}  // namespace

Pic draw_character(const std::string& id) { return paint(figure_for(id)); }

Pic draw_mood(const std::string& id, const std::string& mood) {
    // the same figure with another face: only the expression tells the mood
    Figure f = figure_for(id);
    // An unknown mood keeps the face the figure was designed with. For a figure that already
    // grins, such as the courier, "pleased" gives the same picture as draw_character().
    if (mood == "pleased") f.face = Face::Grin;
    else if (mood == "annoyed") f.face = Face::Worried;
    else if (mood == "angry") {
        f.face = Face::Angry;
        // Moves the skin 35% of the way to a warm red: the default (246, 207, 174) becomes about
        // (244, 185, 158). It works because the steps read b.skin when they are painted, so ears
        // and hands flush with the face.
        f.body.skin = mix(f.body.skin, rgb(0xF0, 0x90, 0x80), 0.35);  // flushed
    }
    return paint(f);
}

// Uses absolute coordinates for the 63 x 72 canvas and takes just the head ellipse, the skin
// colour and part() from the shared kit. Body carries the head's measures; its torso fields are
// not used. The bust is painted first, then the bald head, then one of three expressions, and at
// the end the nose and outline they have in common.
Pic draw_boss(const std::string& expression) {
    // Half-length: a big head over broad shoulders, the face doing the talking.
    Pic p(BOSS_W, BOSS_H);
    Body b;
    // Half of the 63-pixel width. Mirrored pieces are symmetric about this line, for example the
    // side hair at columns 10 to 14 and 48 to 52.
    b.cx = 31.5;
    b.head_cy = 27;
    b.head_rx = 20;
    b.head_ry = 18.5;
    // Chosen before anything is painted, since ears, head, lids, shine and nose are derived from
    // it.
    b.skin = expression == "angry" ? rgb(0xF0, 0xB0, 0x98) : SKIN;
    Rgba shirt = rgb(0x8A, 0x6A, 0x4A);
    // Thirty rows from row 46 reach past the 72-row picture, as does the bib, so the bust runs off
    // the lower border instead of ending in a hem.
    Mask shoulders = p.round_rect(4, 46, 55, 30, 12);
    part(p, shoulders, shirt, 0.15, 0.25);
    Mask bib = p.rect(17, 52, 29, 24);
    part(p, bib, RIVAL_RED, 0.15, 0.2);
    p.fill(p.line_mask(18, 52, 12, 46, 1.5), darker(RIVAL_RED, 0.2));
    p.fill(p.line_mask(45, 52, 51, 46, 1.5), darker(RIVAL_RED, 0.2));
    part(p, p.circle(31.5, 62, 5), GOLD, 0.3, 0.2);
    p.fill(p.rect(30, 60, 3, 4), RIVAL_RED);
    p.fill(p.line_mask(24, 47, 31.5, 52, 1.2), GOLD);
    p.fill(p.line_mask(39, 47, 31.5, 52, 1.2), GOLD);
    // ears and head
    for (int side : {-1, 1}) part(p, p.ellipse(b.cx + side * 19.5, b.head_cy + 2, 3.5, 5), b.skin, 0.1, 0.2);
    Mask h = head_mask(p, b);
    p.fill(h, b.skin);
    p.edge(h, mix(darker(b.skin, 0.5), INK, 0.4));
    // hair on the sides, a shine on the bald crown, a last lock combed over
    p.fill(p.round_rect(10, 20, 5, 13, 2) & h.grown(1), HAIR_BLACK);
    // Clipped to the head grown by one pixel, so the strips follow its curve and stick out no
    // further than that.
    p.fill(p.round_rect(48, 20, 5, 13, 2) & h.grown(1), HAIR_BLACK);
    p.fill(p.rect(23, 12, 4, 1), lighter(b.skin, 0.5));
    p.fill(p.rect(22, 13, 2, 1), lighter(b.skin, 0.5));
    p.fill(p.line_mask(27, 10.5, 38, 9, 1.2), HAIR_BLACK);

    int ex = 31, ey = 27;
    // The eyes span columns 20 to 25 and 37 to 42, symmetric about 31.5. The offsets -11 and +6
    // differ because both name a left column.
    int lx = ex - 11, rx = ex + 6;  // left columns of the eyes (6 wide)
    Rgba brow = HAIR_BLACK;
    // Exactly "angry" and "smug" are recognised; any other text ends in the worried branch.
    if (expression == "angry") {
        p.fill(p.poly({{lx - 2.0, ey - 7.0}, {lx + 7.0, ey - 3.0}, {lx + 7.0, ey - 1.0}, {lx - 2.0, ey - 5.0}}), brow);
        p.fill(p.poly({{rx + 8.0, ey - 7.0}, {rx - 1.0, ey - 3.0}, {rx - 1.0, ey - 1.0}, {rx + 8.0, ey - 5.0}}), brow);
        for (int x : {lx, rx}) {
            p.fill(p.rect(x + 1, ey, 4, 3), WHITE);
            p.fill(p.rect(x + 2, ey, 2, 3), EYE);
        }
        // a shouting mouth with teeth, veins on the brow, cheeks flushed
        Mask mouth = p.round_rect(ex - 6, ey + 9, 13, 7, 2);
        p.fill(mouth, rgb(0x6A, 0x1A, 0x1A));
        p.fill(p.rect(ex - 5, ey + 9, 11, 2), WHITE);
        p.fill(p.rect(ex - 3, ey + 14, 7, 1), rgb(0xD9, 0x53, 0x4F));
        // The moustache is painted after the mouth and covers its top row. Of the two rows of
        // teeth at 36 and 37 the lower one stays visible, so the teeth show directly under the
        // hair.
        p.fill(p.poly({{ex - 9.0, ey + 8.0}, {ex - 1.0, ey + 6.0}, {ex + 2.0, ey + 6.0}, {ex + 10.0, ey + 8.0}, {ex + 9.0, ey + 10.0}, {ex - 8.0, ey + 10.0}}), HAIR_BLACK);
        Rgba vein = rgb(0xC8, 0x30, 0x28);
        // Four pixels around an empty centre at (45, 14) form the swollen-vein mark.
        p.set(44, 14, vein);
        p.set(46, 14, vein);
        p.set(45, 13, vein);
        p.set(45, 15, vein);
        p.fill(p.rect(lx - 3, ey + 5, 4, 2), rgb(0xE8, 0x70, 0x60));
        p.fill(p.rect(rx + 5, ey + 5, 4, 2), rgb(0xE8, 0x70, 0x60));
    } else if (expression == "smug") {
        p.fill(p.poly({{lx - 1.0, ey - 4.0}, {lx + 6.0, ey - 6.0}, {lx + 7.0, ey - 5.0}, {lx, ey - 3.0}}), brow);
        p.fill(p.rect(rx - 1, ey - 5, 8, 2), brow);
        for (int x : {lx, rx}) {
            p.fill(p.rect(x, ey, 6, 1), darker(b.skin, 0.5));  // heavy lids
            p.fill(p.rect(x + 1, ey + 1, 4, 2), WHITE);
            // The pupils sit in the right half of the whites, which gives a sideways look, and the
            // lid above leaves just two rows open.
            p.fill(p.rect(x + 3, ey + 1, 2, 2), EYE);
        }
        // a lopsided grin under the moustache
        p.fill(p.poly({{ex - 5.0, ey + 11.0}, {ex + 8.0, ey + 9.0}, {ex + 6.0, ey + 13.0}, {ex - 3.0, ey + 13.0}}), rgb(0x6A, 0x1A, 0x1A));
        p.fill(p.rect(ex - 3, ey + 11, 9, 1), WHITE);
        p.fill(p.poly({{ex - 9.0, ey + 9.0}, {ex - 1.0, ey + 6.0}, {ex + 2.0, ey + 6.0}, {ex + 10.0, ey + 8.0}, {ex + 9.0, ey + 10.0}, {ex - 8.0, ey + 11.0}}), HAIR_BLACK);
        p.fill(p.rect(lx - 2, ey + 5, 4, 1), BLUSH);
        p.fill(p.rect(rx + 4, ey + 5, 4, 1), BLUSH);
    } else {  // worried
        p.fill(p.poly({{lx - 1.0, ey - 3.0}, {lx + 6.0, ey - 7.0}, {lx + 7.0, ey - 6.0}, {lx, ey - 2.0}}), brow);
        p.fill(p.poly({{rx + 7.0, ey - 3.0}, {rx, ey - 7.0}, {rx - 1.0, ey - 6.0}, {rx + 6.0, ey - 2.0}}), brow);
        for (int x : {lx, rx}) {
            p.fill(p.rect(x + 1, ey - 1, 4, 4), WHITE);
            // The pupil is two rows high in a white of four, so white shows above and below it and
            // the eyes look wide open.
            p.fill(p.rect(x + 2, ey, 2, 2), EYE);
        }
        // a wobbly mouth and a bead of sweat
        p.fill(p.poly({{ex - 9.0, ey + 8.0}, {ex - 1.0, ey + 6.0}, {ex + 2.0, ey + 6.0}, {ex + 10.0, ey + 8.0}, {ex + 9.0, ey + 10.0}, {ex - 8.0, ey + 10.0}}), HAIR_BLACK);
        // Eight pixels on columns 27 to 34 alternate between rows 39 and 40, which makes the line
        // tremble.
        for (int i = 0; i < 8; ++i) p.set(ex - 4 + i, ey + 12 + (i % 2), EYE);
        // An oval for the round bottom joined with a triangle whose point is at row 16 makes the
        // drop.
        Mask drop = p.ellipse(49, 22, 2, 3) | p.poly({{47.2, 21}, {49, 16}, {50.8, 21}});
        p.fill(drop, rgb(0x9A, 0xD0, 0xF0));
        p.set(48, 21, WHITE);
        p.fill(p.rect(lx, ey + 5, 3, 1), rgb(0xB8, 0xC8, 0xD8));
        p.fill(p.rect(rx + 3, ey + 5, 3, 1), rgb(0xB8, 0xC8, 0xD8));
    }
    // Shared by the three expressions. It ends at ey + 6, the height where the moustaches begin,
    // so it stands on them without covering them.
    p.fill(p.poly({{ex - 2.0, ey + 2.0}, {ex + 2.0, ey + 2.0}, {ex + 3.0, ey + 6.0}, {ex - 2.0, ey + 6.0}}), darker(b.skin, 0.18));  // nose
    p.outline();
    return p;
}

// Paints the figure walking right and mirrors the finished picture for the way back. Frame 1 is
// the wide step; any other number gives the passing pose. Just the colours depend on id: the
// waitress has her own, and everyone else shares a blue shirt and a grey apron.
Pic draw_walk(const std::string& id, bool to_right, int frame) {
    // Side view facing right; the walk back to the kitchen is the mirror image without the dish.
    Pic p(CHARACTER, CHARACTER);
    Body b;
    Rgba shirt = rgb(0xF0, 0xE4, 0xCC);
    Rgba hair = HAIR_BLACK;
    Rgba apron_c = APRON_GREEN;
    if (id != "waitress") {
        shirt = rgb(0x6F, 0xA8, 0xC8);
        apron_c = rgb(0x4A, 0x42, 0x48);
    }
    bool stride = frame == 1;
    int cx = 29;
    // legs: apart on frame 1, passing on frame 2
    Rgba trouser = rgb(0x3A, 0x36, 0x40);
    if (stride) {
        // The far leg is darker and painted first, so the near one passes in front where they
        // cross at the hip.
        part(p, p.line_mask(cx - 1, 45, cx - 6, 54, 4.5), darker(trouser, 0.15), 0.1, 0.2);
        part(p, p.line_mask(cx + 1, 45, cx + 6, 54, 4.5), trouser, 0.1, 0.2);
        part(p, p.round_rect(cx - 10, 54, 6, 3, 1), SHOE, 0.2, 0.2);
        part(p, p.round_rect(cx + 4, 54, 7, 3, 1), SHOE, 0.2, 0.2);
    } else {
        part(p, p.rect(cx - 3, 45, 5, 9), darker(trouser, 0.15), 0.1, 0.2);
        part(p, p.rect(cx, 45, 5, 9), trouser, 0.1, 0.2);
        // One long shoe shape serves both feet, which overlap in the passing pose.
        part(p, p.round_rect(cx - 3, 54, 9, 3, 1), SHOE, 0.2, 0.2);
    }
    // Added to everything from the shoulders up to the hair and the dish, but not to the legs. A
    // new upper-body part has to include it, or it will stand still while the rest dips.
    int bob = stride ? 1 : 0;  // the body dips on the wide step
    // Nineteen rows from row 27 end at row 45, where the legs begin, so the body overlaps them in
    // both poses.
    Mask body = p.round_rect(cx - 7, 27 + bob, 14, 19, 4);
    part(p, body, shirt, 0.18, 0.25);
    part(p, p.rect(cx - 2, 31 + bob, 10, 16), apron_c, 0.15, 0.2);
    // the ponytail, the head in profile
    part(p, p.ellipse(cx - 11, 18 + bob, 4, 6.5), hair, 0.25, 0.2);
    b.cx = cx;
    b.head_cy = 17 + bob;
    Mask h = p.ellipse(cx, 17 + bob, 11.5, 11);
    p.fill(h, SKIN);
    p.edge(h, mix(darker(SKIN, 0.5), INK, 0.4));
    // Lies one column outside the head ellipse, so the closing outline bends around it and gives
    // the profile its nose.
    p.fill(p.rect(cx + 11, 19 + bob, 1, 2), SKIN);  // nose
    // hair over the crown and the back of the head; the face looks right
    Mask hair_m = (h.grown(1) & p.rect(0, 0, 60, 11 + bob)) | (h.grown(1) & p.rect(0, 0, cx - 3, 26 + bob));
    // Adds the front of the hair, which falls from the crown towards the brow on the side she
    // faces.
    hair_m = hair_m | p.poly({{cx - 3.0, 10.0 + bob}, {cx + 11.0, 11.0 + bob}, {cx + 9.0, 14.0 + bob}, {cx + 2.0, 13.0 + bob}, {cx - 3.0, 16.0 + bob}});
    part(p, hair_m, hair, 0.25, 0.15);
    p.fill(p.rect(cx - 8, 11 + bob, 3, 3), rgb(0xD9, 0x53, 0x4F));  // hair tie
    p.fill(p.rect(cx + 6, 17 + bob, 2, 3), EYE);
    p.set(cx + 7, 17 + bob, WHITE);
    p.fill(p.rect(cx + 8, 22 + bob, 2, 1), darker(SKIN, 0.5));
    p.fill(p.rect(cx + 4, 21 + bob, 2, 1), BLUSH);
    part(p, p.ellipse(cx - 1, 19 + bob, 2, 3), SKIN, 0.1, 0.2);  // ear
    // the arm: reaching forward with the dish, or swinging back empty-handed
    if (to_right) {
        part(p, p.round_rect(cx, 31 + bob, 13, 4, 2), shirt, 0.2, 0.2);
        part(p, p.circle(cx + 13, 33 + bob, 2.3), SKIN, 0.15, 0.15);
        Mask plate = p.ellipse(cx + 15, 30 + bob, 8, 2.2);
        part(p, plate, rgb(0xF4, 0xEF, 0xE4), 0.2, 0.2);
        // The food is an oval whose part from row 29 down is cut away, leaving a flat-bottomed
        // heap that rests on the plate.
        part(p, p.ellipse(cx + 15, 28 + bob, 5, 2.6) - p.rect(0, 29 + bob, 60, 4), rgb(0xF5, 0xD3, 0x5A), 0.3, 0.2);
        p.fill(p.rect(cx + 13, 27 + bob, 2, 1), rgb(0x6B, 0xBF, 0x47));
    } else {
        // The arm and the hand both move back three pixels on the wide step and hang straight down
        // in the passing pose; the hand stays centred under the arm at cx - swing.
        int swing = stride ? 3 : 0;
        part(p, p.round_rect(cx - 2 - swing, 30 + bob, 4, 12, 2), shirt, 0.2, 0.2);
        part(p, p.circle(cx - swing, 43 + bob, 2.3), SKIN, 0.15, 0.15);
    }
    p.outline();
    // The mirror comes after the outline, so the steps above can assume a figure that faces right.
    return to_right ? p : p.flipped();
}

}  // namespace sprites
