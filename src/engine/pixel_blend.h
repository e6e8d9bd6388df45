// Source-over of ARGB8888 pixels with an extra opacity, as the renderer's own blend
// computes it, in a loop the compiler can vectorise: SDL's software path blends a
// modulated picture one channel and one division at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// out[i] = over[i] at `alpha` (0..255, times its own alpha) on top of under[i].
// out may be under.
void blend_pixels(const std::uint32_t* over, const std::uint32_t* under, std::uint32_t* out, std::size_t n,
                  std::uint8_t alpha);
