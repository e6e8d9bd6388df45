// The application icon: a wok over a high flame on the canteen's brown tile, drawn once
// at 32 x 32 and scaled for the desktop's icon sizes.
#include <algorithm>
#include <cmath>

#include "gen_sprites.h"

namespace sprites {

using namespace px;

namespace {

constexpr Rgba IRON = rgb(0x3C, 0x3A, 0x3E);
constexpr Rgba FLAME_OUT = rgb(0xE8, 0x5A, 0x2A);
constexpr Rgba FLAME_MID = rgb(0xF5, 0x9E, 0x2E);
constexpr Rgba FLAME_IN = rgb(0xFF, 0xE0, 0x7A);

void tongue(Pic& p, double x, double base, double h, double w, Rgba c) {
    p.fill(p.poly({{x - w, base}, {x - w * 0.7, base - h * 0.5}, {x, base - h}, {x + w * 0.7, base - h * 0.5}, {x + w, base}}), c);
}

// Averages the source pixels each target pixel covers, weighting colour by alpha so a
// see-through corner does not darken the edge next to it.
Pic resampled(const Pic& src, int size) {
    Pic out(size, size);
    const double k = static_cast<double>(src.w()) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0, n = 0;
            const int x0 = static_cast<int>(x * k), x1 = std::max(x0 + 1, static_cast<int>(std::ceil((x + 1) * k)));
            const int y0 = static_cast<int>(y * k), y1 = std::max(y0 + 1, static_cast<int>(std::ceil((y + 1) * k)));
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i) {
                    Rgba c = src.get(i, j);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                    n += 1;
                }
            if (a <= 0) continue;
            out.set(x, y, rgb(static_cast<int>(std::lround(r / a)), static_cast<int>(std::lround(g / a)),
                              static_cast<int>(std::lround(b / a)), static_cast<int>(std::lround(a / n))));
        }
    return out;
}

}  // namespace

Pic draw_app_icon() {
    Pic p(ICON_APP, ICON_APP);
    Mask tile = p.round_rect(1, 1, 30, 30, 6);
    p.vgradient(tile, BROWN_LIGHT, BROWN, 4);
    p.edge(tile, GOLD);
    p.edge(p.round_rect(2, 2, 28, 28, 5), darker(GOLD, 0.45));

    // the flame licks up around the pan, as a wok is cooked
    tongue(p, 10, 22, 13, 4.2, FLAME_OUT);
    tongue(p, 22, 22, 14, 4.2, FLAME_OUT);
    tongue(p, 16, 22, 17, 5.0, FLAME_OUT);
    tongue(p, 16, 22, 12, 3.4, FLAME_MID);
    tongue(p, 10.5, 22, 8, 2.4, FLAME_MID);
    tongue(p, 21.5, 22, 9, 2.4, FLAME_MID);
    tongue(p, 16, 22, 7, 1.8, FLAME_IN);

    Mask bowl = p.ellipse(15, 18, 10.5, 7.5) - p.rect(0, 0, 32, 18);
    p.shade(bowl, IRON, 0.2, 0.3);
    Mask rim = p.ellipse(15, 18, 10.5, 2.6);
    p.fill(rim - p.ellipse(15, 18, 9, 1.6), rgb(0x5E, 0x5B, 0x62));
    p.fill(p.ellipse(15, 18, 9, 1.6), rgb(0x2A, 0x28, 0x2C));
    p.fill(p.rect(11, 17, 2, 1), rgb(0xF5, 0xD3, 0x5A));  // egg and greens in the pan
    p.fill(p.rect(15, 18, 2, 1), rgb(0x6B, 0xBF, 0x47));
    p.fill(p.rect(18, 17, 2, 1), rgb(0xF4, 0xEF, 0xE2));
    Mask handle = p.poly({{24.5, 19}, {29, 16.5}, {29.5, 18.5}, {25, 21}});
    p.shade(handle, rgb(0x7A, 0x4A, 0x2A), 0.2, 0.3);
    p.edge(bowl | handle, INK);
    return p;
}

Pic app_icon_at(const Pic& icon, int size) {
    if (size == icon.w()) return icon;
    if (size % icon.w() == 0) {
        // whole multiples keep the pixels square and sharp
        const int k = size / icon.w();
        Pic out(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) out.set(x, y, icon.get(x / k, y / k));
        return out;
    }
    return resampled(size > icon.w() ? app_icon_at(icon, icon.w() * ((size + icon.w() - 1) / icon.w())) : icon, size);
}

}  // namespace sprites
