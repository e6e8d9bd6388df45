/*
 * Fills its whole rectangle, in own coordinates, with one colour.
 */
#include "engine/color_rect.h"

#include "engine/canvas.h"

void ColorRect::draw(Canvas& canvas) { canvas.fill_rect({{0, 0}, size()}, color_); }
