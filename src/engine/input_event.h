// Input as the widgets see it: pointer events in logical pixels (mouse and touch
// alike) and key presses.
#pragma once

#include <SDL.h>

#include "engine/geometry.h"

enum class PointerKind {
    Press,     // button or finger down
    Move,      // motion, pressed or not
    Release,   // button or finger up
    Wheel,     // mouse wheel; wheel_y > 0 scrolls the content down into view from above
    Cancel,    // the press was taken over (a scroll area began to drag); no release follows
};

struct PointerEvent {
    PointerKind kind = PointerKind::Move;
    Vec2 position;        // in the receiving control's own coordinates
    Vec2 global;          // in the logical screen
    bool pressed = false; // a button or finger is down (for Move)
    bool touch = false;
    float wheel_y = 0;    // wheel notches, positive = away from the user
    int clicks = 1;       // for Press: the how-manieth quick click at one spot (2 for a double click)
};

struct KeyEvent {
    SDL_Keycode key = SDLK_UNKNOWN;
    Uint16 mod = KMOD_NONE;
    bool repeat = false;  // an auto-repeat of a held key
};
