// The little raster kit behind gen_sprites: RGBA pictures, boolean masks for shapes,
// and the few painting moves pixel art needs (flat fills, three-tone shading, inner
// edges, an outer outline, ordered dithering). Everything is integer or plain double
// arithmetic on pixel centres, so the same program always paints the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace px {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// "#RRGGBB" or "#RRGGBBAA"; anything else reads as fallback.
Rgba hex(std::string_view text, Rgba fallback = {138, 106, 69, 255});
constexpr Rgba rgb(int r, int g, int b, int a = 255) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
            static_cast<std::uint8_t>(a)};
}
Rgba mix(Rgba a, Rgba b, double t);  // t = 0 gives a, 1 gives b (alpha mixed too)
Rgba darker(Rgba c, double amount = 0.25);
Rgba lighter(Rgba c, double amount = 0.25);
Rgba with_alpha(Rgba c, int alpha);
double luma(Rgba c);

// The game's kit colours, so pictures sit well on its panels.
inline constexpr Rgba INK = rgb(0x1E, 0x17, 0x12);  // outline
inline constexpr Rgba BROWN = rgb(0x3A, 0x2A, 0x1E);
inline constexpr Rgba BROWN_LIGHT = rgb(0x4B, 0x36, 0x26);
inline constexpr Rgba WOOD = rgb(0x6B, 0x4A, 0x2F);
inline constexpr Rgba WOOD_LIGHT = rgb(0x8A, 0x6A, 0x45);
inline constexpr Rgba GOLD = rgb(0xF0, 0xC0, 0x60);
inline constexpr Rgba GOLD_LIGHT = rgb(0xFF, 0xD9, 0x8A);
inline constexpr Rgba CREAM = rgb(0xF5, 0xE6, 0xC8);
inline constexpr Rgba GREEN = rgb(0x7F, 0xC2, 0x6B);
inline constexpr Rgba RED = rgb(0xD9, 0x53, 0x4F);
inline constexpr Rgba ORANGE = rgb(0xE8, 0x93, 0x3C);
inline constexpr Rgba WHITE = rgb(0xFF, 0xFB, 0xF2);
inline constexpr Rgba CLEAR = rgb(0, 0, 0, 0);

struct Pt {
    double x, y;
    // Any two numbers, so a corner may be written from int and double coordinates alike.
    template <class A, class B>
    constexpr Pt(A px, B py) : x(static_cast<double>(px)), y(static_cast<double>(py)) {}
};

// Which pixels a shape covers: a pixel belongs when its centre lies inside.
class Mask {
public:
    Mask(int w, int h) : w_(w), h_(h), on_(static_cast<std::size_t>(w * h), 0) {}
    int w() const { return w_; }
    int h() const { return h_; }
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && on_[idx(x, y)]; }
    void set(int x, int y, bool v = true) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) on_[idx(x, y)] = v;
    }
    bool empty() const;
    Mask operator|(const Mask& o) const;
    Mask operator&(const Mask& o) const;
    Mask operator-(const Mask& o) const;
    Mask shifted(int dx, int dy) const;
    Mask grown(int by = 1) const;  // 4-neighbour dilation
    Mask inner_edge() const;       // mask pixels next to a pixel outside (4-neighbour)

private:
    std::size_t idx(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
    int w_, h_;
    std::vector<std::uint8_t> on_;
};

class Pic {
public:
    Pic(int w, int h, Rgba fill = CLEAR);
    int w() const { return w_; }
    int h() const { return h_; }
    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba c);    // replaces
    void blend(int x, int y, Rgba c);  // source-over
    const std::vector<Rgba>& pixels() const { return px_; }

    // ---- shapes as masks of this picture's size ----
    Mask rect(int x, int y, int w, int h) const;
    Mask ellipse(double cx, double cy, double rx, double ry) const;
    Mask circle(double cx, double cy, double r) const { return ellipse(cx, cy, r, r); }
    Mask poly(const std::vector<Pt>& pts) const;
    Mask round_rect(int x, int y, int w, int h, int r) const;
    Mask line_mask(double x0, double y0, double x1, double y1, double width = 1.0) const;
    Mask opaque() const;

    // ---- painting ----
    void fill(const Mask& m, Rgba c);
    void fill_rect(int x, int y, int w, int h, Rgba c) { fill(rect(x, y, w, h), c); }
    // Base colour with a light rim on the upper-left and a darker band on the lower-right.
    void shade(const Mask& m, Rgba base, double light = 0.22, double dark = 0.22);
    void edge(const Mask& m, Rgba c);  // the mask's own border pixels
    void line(int x0, int y0, int x1, int y1, Rgba c);
    void dots(const Mask& m, Rgba c, int step, int phase = 0);  // a sparse regular speckle
    // Vertical bands from top to bottom, dithered at the seams with a 4x4 Bayer matrix.
    void vgradient(const Mask& m, Rgba top, Rgba bottom, int bands = 6);
    // A 1-pixel outline in c around everything opaque, outside the shape.
    void outline(Rgba c = INK);
    void blit(const Pic& src, int x, int y, bool flip_x = false);
    Pic flipped() const;

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// Deterministic small random numbers for speckles, leaves and crowds.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next();
    int range(int lo, int hi);  // inclusive
    double unit();              // [0, 1)

private:
    std::uint64_t s_;
};

std::uint64_t hash_text(std::string_view text);

}  // namespace px
