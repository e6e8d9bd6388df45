/*
 * Paints the fade over the control's full size, from its own origin.
 */
#include "engine/gradient_rect.h"

#include "engine/canvas.h"

void GradientRect::draw(Canvas& canvas) { canvas.fill_gradient({{0, 0}, size()}, top_, bottom_); }
