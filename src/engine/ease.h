// Easing curves for tweens: t in 0..1 maps to an eased fraction (back-out overshoots).
#pragma once

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, BackOut };

double ease(Ease e, double t);
