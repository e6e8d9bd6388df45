/*
 * Bakes tint, ground colour and darkness into a copy of a picture, pixel by pixel. The darkness is
 * worked out once per row, since it depends on the screen height alone, and then applied to the
 * colour channels of that row.
 */
#include "ui/shaded_picture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/image.h"

std::shared_ptr<const Image> shaded_picture(const Image& src, const PictureShade& shade) {
    if (!src.surface()) return nullptr;
    // The conversion makes a copy, leaving src untouched, and fixes the channel positions the
    // shifts below rely on.
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(src.surface(), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!pixels) return nullptr;
    const float tint[3] = {shade.tint.r, shade.tint.g, shade.tint.b};
    const float ground[3] = {shade.under ? shade.under->r : 0, shade.under ? shade.under->g : 0,
                             shade.under ? shade.under->b : 0};
    const float row_height = pixels->h > 0 ? shade.height / static_cast<float>(pixels->h) : 0;
    for (int y = 0; y < pixels->h; ++y) {
        // A 360-row picture drawn 720 high from top 0 has a row_height of 2, so row 0 is sampled
        // at 1.
        const float middle = shade.top + (static_cast<float>(y) + 0.5f) * row_height;
        const float keep = 1 - std::clamp(shade.dark ? shade.dark(middle) : 0.0f, 0.0f, 1.0f);
        // pitch counts bytes and may include padding, so the row is found through a byte pointer.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch);
        for (int x = 0; x < pixels->w; ++x) {
            const Uint32 p = row[x];
            const float a = static_cast<float>(p >> 24) / 255.0f;
            Uint32 out = shade.under ? 0xFF000000u : (p & 0xFF000000u);
            for (int k = 0; k < 3; ++k) {
                // Shifts of 16, 8 and 0 pick red, green and blue.
                const int shift = 16 - 8 * k;
                const float c = static_cast<float>((p >> shift) & 0xFF) * tint[k];
                // in 1/255 steps, rounded once
                const float shown = (shade.under ? c * a + ground[k] * 255.0f * (1 - a) : c) * keep;
                out |= static_cast<Uint32>(std::clamp(shown + 0.5f, 0.0f, 255.0f)) << shift;
            }
            row[x] = out;
        }
    }
    return Image::from_surface(pixels);
}
