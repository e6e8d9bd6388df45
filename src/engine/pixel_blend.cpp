#include "engine/pixel_blend.h"

namespace {
// x / 255 rounded, for x up to 255 * 255
inline std::uint32_t div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }
}  // namespace

void blend_pixels(const std::uint32_t* over, const std::uint32_t* under, std::uint32_t* out, std::size_t n,
                  std::uint8_t alpha) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t s = over[i], d = under[i];
        const std::uint32_t sa = div255((s >> 24) * alpha), keep = 255 - sa;
        const std::uint32_t a = sa + div255((d >> 24) * keep);
        const std::uint32_t r = div255(((s >> 16) & 0xFF) * sa + ((d >> 16) & 0xFF) * keep);
        const std::uint32_t g = div255(((s >> 8) & 0xFF) * sa + ((d >> 8) & 0xFF) * keep);
        const std::uint32_t b = div255((s & 0xFF) * sa + (d & 0xFF) * keep);
        out[i] = a << 24 | r << 16 | g << 8 | b;
    }
}
