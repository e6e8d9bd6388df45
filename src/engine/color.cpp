/*
 * Components are clamped and rounded, so 0.5 becomes 128.
 */
#include "engine/color.h"

#include <SDL.h>

SDL_Color Color::to_sdl() const { return {to_byte(r), to_byte(g), to_byte(b), to_byte(a)}; }
