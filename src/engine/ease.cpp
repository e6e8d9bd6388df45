/*
 * Clamps t to 0..1, then applies the chosen curve; each starts at 0 and ends at 1.
 */
#include "engine/ease.h"

#include <algorithm>

double ease(Ease e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return t * t;
    case Ease::QuadOut: return 1.0 - (1.0 - t) * (1.0 - t);
    // Both halves give 0.5 at the midpoint, so there is no jump.
    case Ease::QuadInOut: return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
    case Ease::BackOut: {
        constexpr double s = 1.70158;   // the usual ~10 % overshoot
        double u = t - 1.0;
        return 1.0 + (s + 1.0) * u * u * u + s * u * u;
    }
    }
    return t;
}
