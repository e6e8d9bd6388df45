/*
 * Paints small pixel pictures in two steps: a shape call turns geometry into a Mask the size of
 * the canvas, then a painting call walks that Mask and colours the pixels it holds. Shape calls
 * leave the picture untouched, so masks can be joined, cut or shifted before any colour lands.
 * Painting mostly goes through blend, which composites over what is already there, so later calls
 * lie on top of earlier ones. Outlining reads the alpha painted so far and therefore belongs after
 * the drawing it surrounds. The random and hash helpers depend only on their state or input, so
 * equal seeds repeat equal results.
 */
#include "gen_sprites_paint.h"

#include <algorithm>
#include <cmath>

namespace px {

namespace {

// Clamps before rounding, so a channel pushed out of range saturates instead of wrapping when
// stored in a byte.
int clamp255(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Holds each rank from 0 to 15 once, spread so that neighbouring pixels get very different
// thresholds; vgradient tiles it over the canvas.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

// Accepts # followed by six or eight hex digits and returns the fallback for anything else.
// Without the last pair alpha stays 255, so #3C3A3E gives 60, 58, 62, 255.
Rgba hex(std::string_view text, Rgba fallback) {
    if (text.size() != 7 && text.size() != 9) return fallback;
    if (text[0] != '#') return fallback;
    int v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        int hi = hex_digit(text[1 + 2 * i]), lo = hex_digit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return fallback;
        v[i] = hi * 16 + lo;
    }
    return rgb(v[0], v[1], v[2], v[3]);
}

Rgba mix(Rgba a, Rgba b, double t) {
    return rgb(clamp255(a.r + (b.r - a.r) * t), clamp255(a.g + (b.g - a.g) * t), clamp255(a.b + (b.b - a.b) * t),
               clamp255(a.a + (b.a - a.a) * t));
}

// Shadows lean warm and toward the outline brown, highlights toward cream, as the
// kit's palette does, instead of plain black and white.
Rgba darker(Rgba c, double amount) {
    // The shadow takes the alpha of c, so mixing toward it changes the colour but not the opacity.
    Rgba shadow = rgb(0x2A, 0x14, 0x20, c.a);
    // The strength is scaled by 1.6 and capped at 1: an amount of 0.45 moves 72 percent of the
    // way, and from 0.625 up the result is the shadow colour itself.
    return mix(c, shadow, amount * 1.6 > 1 ? 1 : amount * 1.6);
}

Rgba lighter(Rgba c, double amount) {
    Rgba light = rgb(0xFF, 0xF6, 0xE0, c.a);
    return mix(c, light, amount * 1.6 > 1 ? 1 : amount * 1.6);
}

Rgba with_alpha(Rgba c, int alpha) {
    // Clamping comes before the narrowing cast, so 300 becomes 255 rather than wrapping to 44.
    c.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

double luma(Rgba c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// ---------------------------------------------------------------- Mask

bool Mask::empty() const { return std::none_of(on_.begin(), on_.end(), [](std::uint8_t v) { return v != 0; }); }

// Masks combine by flat index, so both need the same width for their pixels to line up. The result
// keeps the size of the left one.
Mask Mask::operator|(const Mask& o) const {
    Mask m = *this;
    for (std::size_t i = 0; i < on_.size() && i < o.on_.size(); ++i) m.on_[i] = on_[i] | o.on_[i];
    return m;
}

Mask Mask::operator&(const Mask& o) const {
    Mask m = *this;
    for (std::size_t i = 0; i < on_.size(); ++i) m.on_[i] = i < o.on_.size() ? (on_[i] & o.on_[i]) : 0;
    return m;
}

Mask Mask::operator-(const Mask& o) const {
    Mask m = *this;
    for (std::size_t i = 0; i < on_.size() && i < o.on_.size(); ++i) m.on_[i] = on_[i] && !o.on_[i];
    return m;
}

Mask Mask::shifted(int dx, int dy) const {
    Mask m(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (at(x, y)) m.set(x + dx, y + dy);
    return m;
}

Mask Mask::grown(int by) const {
    Mask m = *this;
    for (int k = 0; k < by; ++k) {
        // Neighbours are read from a snapshot; testing the mask being written would let one pass
        // spread across a whole row.
        Mask prev = m;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (!prev.at(x, y) && (prev.at(x - 1, y) || prev.at(x + 1, y) || prev.at(x, y - 1) || prev.at(x, y + 1)))
                    m.set(x, y);
    }
    return m;
}

Mask Mask::inner_edge() const {
    Mask m(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (at(x, y) && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1))) m.set(x, y);
    return m;
}

// ---------------------------------------------------------------- Pic

Pic::Pic(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), fill) {}

Rgba Pic::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return CLEAR;
    return px_[static_cast<std::size_t>(y * w_ + x)];
}

void Pic::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<std::size_t>(y * w_ + x)] = c;
}

void Pic::blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a == 0) return;
    if (c.a == 255) return set(x, y, c);
    Rgba d = get(x, y);
    double sa = c.a / 255.0, da = d.a / 255.0;
    double oa = sa + da * (1 - sa);
    if (oa <= 0) return set(x, y, CLEAR);
    // Weights each colour by its share of the final alpha, then divides by that alpha, so paint
    // over a fully transparent pixel keeps its own colour. Source 200 at alpha 128 over opaque 100
    // gives about 150.
    auto ch = [&](int s, int t) { return clamp255((s * sa + t * da * (1 - sa)) / oa); };
    set(x, y, rgb(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), clamp255(oa * 255)));
}

Mask Pic::rect(int x, int y, int w, int h) const {
    Mask m(w_, h_);
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) m.set(i, j);
    return m;
}

Mask Pic::ellipse(double cx, double cy, double rx, double ry) const {
    Mask m(w_, h_);
    if (rx <= 0 || ry <= 0) return m;
    int y0 = std::max(0, static_cast<int>(std::floor(cy - ry - 1))), y1 = std::min(h_ - 1, static_cast<int>(cy + ry + 1));
    int x0 = std::max(0, static_cast<int>(std::floor(cx - rx - 1))), x1 = std::min(w_ - 1, static_cast<int>(cx + rx + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Tests the pixel centre, hence the added half.
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) m.set(x, y);
        }
    return m;
}

Mask Pic::poly(const std::vector<Pt>& pts) const {
    Mask m(w_, h_);
    if (pts.size() < 3) return m;
    for (int y = 0; y < h_; ++y) {
        double py = y + 0.5;
        std::vector<double> xs;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            Pt a = pts[i], b = pts[(i + 1) % pts.size()];
            // Each edge includes its upper end and excludes its lower one, so a scanline through a
            // shared vertex is not counted twice. Horizontal edges never match, which also keeps
            // the division away from zero.
            if ((a.y <= py && b.y > py) || (b.y <= py && a.y > py)) xs.push_back(a.x + (py - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit, so areas where the outline overlaps itself
        // follow the even-odd rule.
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = 0; x < w_; ++x)
                if (x + 0.5 >= xs[k] && x + 0.5 < xs[k + 1]) m.set(x, y);
    }
    return m;
}

Mask Pic::round_rect(int x, int y, int w, int h, int r) const {
    // Two crossed bars leave the corners open for four circles. For 1, 1, 30, 30, 6 the upright
    // bar covers columns 7 to 24 and the circles centre on 7 and 25.
    Mask m = rect(x + r, y, w - 2 * r, h) | rect(x, y + r, w, h - 2 * r);
    if (r > 0) {
        double rr = r;
        m = m | ellipse(x + rr, y + rr, rr, rr) | ellipse(x + w - rr, y + rr, rr, rr) | ellipse(x + rr, y + h - rr, rr, rr) |
            ellipse(x + w - rr, y + h - rr, rr, rr);
    }
    return m;
}

Mask Pic::line_mask(double x0, double y0, double x1, double y1, double width) const {
    Mask m(w_, h_);
    double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    double half = width / 2.0;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // Clamping t to the segment rounds the ends, and a zero-length line becomes a dot.
            double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
            double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= half * half + 1e-9) m.set(x, y);
        }
    return m;
}

Mask Pic::opaque() const {
    Mask m(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (get(x, y).a > 0) m.set(x, y);
    return m;
}

void Pic::fill(const Mask& m, Rgba c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (m.at(x, y)) blend(x, y, c);
}

void Pic::shade(const Mask& m, Rgba base, double light, double dark) {
    Rgba hi = lighter(base, light), lo = darker(base, dark);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            if (!m.at(x, y)) continue;
            Rgba c = base;
            // The dark test wins over the light one, so parts one pixel wide come out wholly dark.
            if (!m.at(x, y + 1) || !m.at(x + 1, y) || !m.at(x + 1, y + 1))
                c = lo;
            else if (!m.at(x, y - 1) || !m.at(x - 1, y))
                c = hi;
            blend(x, y, c);
        }
}

void Pic::edge(const Mask& m, Rgba c) { fill(m.inner_edge(), c); }

void Pic::line(int x0, int y0, int x1, int y1, Rgba c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term keeps the steps in integers for every direction. Both end points are
    // drawn and no pixel is visited twice, so a translucent colour stays even.
    int err = dx + dy;
    for (;;) {
        blend(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Pic::dots(const Mask& m, Rgba c, int step, int phase) {
    // Only even rows get dots, and the row term staggers them: with step 6 and phase 0, row 0
    // starts at column 0 and row 2 at column 2. The step must not be zero.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (m.at(x, y) && (x + 2 * y + phase) % step == 0 && (y % 2 == 0)) blend(x, y, c);
}

void Pic::vgradient(const Mask& m, Rgba top, Rgba bottom, int bands) {
    int y0 = h_, y1 = -1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (m.at(x, y)) {
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (y1 < y0) return;
    // At least 1, so a mask one row high does not divide by zero.
    double span = std::max(1, y1 - y0);
    bands = std::max(1, bands);
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < w_; ++x) {
            if (!m.at(x, y)) continue;
            double t = (y - y0) / span * (bands - 1);
            int band = static_cast<int>(std::floor(t));
            double frac = t - band;
            // Dithers between two bands. With rows 1 to 30 and 4 bands, row 6 has t near 0.52, so
            // 8.3 is compared with 3.5, 11.5, 1.5 and 9.5, and every other pixel moves up to band
            // 1.
            if (frac * 16 > BAYER[y & 3][x & 3] + 0.5) ++band;
            band = std::clamp(band, 0, bands - 1);
            blend(x, y, mix(top, bottom, bands == 1 ? 0 : static_cast<double>(band) / (bands - 1)));
        }
}

void Pic::outline(Rgba c) {
    Mask solid = opaque();
    // Growing stays inside the canvas, so art touching the border gets no outline on that side.
    Mask ring = solid.grown(1) - solid;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (ring.at(x, y)) set(x, y, c);
}

void Pic::blit(const Pic& src, int x, int y, bool flip_x) {
    for (int j = 0; j < src.h(); ++j)
        for (int i = 0; i < src.w(); ++i) blend(x + (flip_x ? src.w() - 1 - i : i), y + j, src.get(i, j));
}

Pic Pic::flipped() const {
    Pic p(w_, h_);
    p.blit(*this, 0, 0, true);
    return p;
}

// ---------------------------------------------------------------- Rng

std::uint64_t Rng::next() {
    // The increment is odd, so the state passes through all 64-bit values before repeating; the
    // lines below only scramble a copy.
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Rng::range(int lo, int hi) {
    // Both ends are inclusive. An empty or single-value range returns without advancing the
    // generator.
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
}

// Keeps the top 53 bits, as many as a double holds exactly, so the result can be 0 but never
// reaches 1.
double Rng::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

std::uint64_t hash_text(std::string_view text) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (char c : text) {
        // The cast stops a negative char from sign-extending into the upper bits, so the hash is
        // the same whether char is signed or not.
        h ^= static_cast<std::uint8_t>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace px
