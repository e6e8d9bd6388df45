// What a drawn picture shows inside a widget's rectangle, for tests whose pictures are
// meant to show something: how many pixels carry a colour, or differ from the ground.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/control.h"
#include "support/headless.h"

namespace test_support {

inline Rect2 screen_rect(const Control& c) { return {c.to_global({0, 0}), c.size()}; }

// Pixels of r (clipped to the screen) within tol of colour, alpha ignored.
inline int ink(Headless& h, Rect2 r, Color colour, float tol = 30.f / 255) {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(r.left())), y0 = std::max(0, static_cast<int>(r.top()));
    const int x1 = std::min(1280, static_cast<int>(r.right())), y1 = std::min(720, static_cast<int>(r.bottom()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color p = h.pixel(x, y);
            if (std::fabs(p.r - colour.r) <= tol && std::fabs(p.g - colour.g) <= tol && std::fabs(p.b - colour.b) <= tol)
                ++n;
        }
    return n;
}

// Pixels of r that are not within tol of the ground colour: what has been drawn there.
inline int drawn(Headless& h, Rect2 r, Color ground, float tol = 30.f / 255) {
    const int area = std::max(0, static_cast<int>(std::min(1280.f, r.right()) - std::max(0.f, r.left()))) *
                     std::max(0, static_cast<int>(std::min(720.f, r.bottom()) - std::max(0.f, r.top())));
    return area - ink(h, r, ground, tol);
}

inline Color mean(Headless& h, Rect2 r) {
    float s[3] = {0, 0, 0};
    int n = 0;
    for (int y = static_cast<int>(r.top()); y < static_cast<int>(r.bottom()); ++y)
        for (int x = static_cast<int>(r.left()); x < static_cast<int>(r.right()); ++x) {
            const Color p = h.pixel(x, y);
            s[0] += p.r, s[1] += p.g, s[2] += p.b;
            ++n;
        }
    return n ? Color{s[0] / n, s[1] / n, s[2] / n, 1} : Color{0, 0, 0, 1};
}

}  // namespace test_support
