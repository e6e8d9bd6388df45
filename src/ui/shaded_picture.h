// A picture painted once the way the screen shows it: tinted, put over a ground colour
// and under black shades, so that drawing it is one copy instead of blending every shade
// over the whole screen each time the screen is drawn.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/color.h"

class Image;

struct PictureShade {
    float top = 0;                       // where the picture's first row lands on the screen
    float height = 0;                    // how tall it is drawn there
    Color tint{1, 1, 1, 1};              // multiplies its colour
    std::optional<Color> under;          // the ground it is drawn over (the result is opaque); none keeps its alpha
    std::function<float(float y)> dark;  // alpha of the black laid over the screen row y
};

// Each row is darkened by the shade at the middle of the screen rows it covers. Over no
// ground the alpha is kept: black of alpha s over (picture over anything) is the same as
// the darkened picture over the same thing darkened, so it belongs over a darkened ground.
// nullptr when `src` has no pixels.
std::shared_ptr<const Image> shaded_picture(const Image& src, const PictureShade& shade);
