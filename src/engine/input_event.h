// Input as the widgets see it: pointer events in logical pixels (mouse and touch
// alike) and key presses, in the engine's own key names (the SDL codes stay inside
// the engine's sources).
#pragma once

#include <cstdint>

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

// The keys the game knows by name; every other key arrives as Unknown.
enum class Key {
    Unknown,
    Escape, Return, KpEnter, Space, Tab, Backspace, Delete,
    Up, Down, Left, Right, Home, End, PageUp, PageDown,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Minus, Equals, LeftBracket, RightBracket, Comma, Period, Slash,
    AcBack,   // the phone's back key
    Pause,    // the Pause key, and a controller's Start
};

// A game controller's buttons. They reach the widgets as keys, so every screen that
// answers the keyboard answers the controller: the D-pad (and the left stick) as the
// arrows, A as Enter, B as Escape ("back"), X as Backspace, Y as Tab, Start as Pause,
// Back as F1, the shoulders as Page Up / Page Down.
enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Up, Down, Left, Right };
Key key_for_pad(PadButton b);

// Where an input came from. The key labels on buttons follow the device used last.
enum class InputDevice { Keyboard, Mouse, Touch, Controller };

// How the player presses `key` on that device, for a button's small label: the
// keyboard's name as given, the controller button that arrives as the key ("A",
// "LB"), or "" when the device has no such key: a controller for the digits, and
// touch for every key (a phone has none).
const char* key_label(InputDevice device, Key key, const char* keyboard_name);

// Modifier bits of a key press.
namespace key_mod {
inline constexpr unsigned NONE = 0;
inline constexpr unsigned SHIFT = 1u << 0;
inline constexpr unsigned CTRL = 1u << 1;
inline constexpr unsigned ALT = 1u << 2;
inline constexpr unsigned GUI = 1u << 3;
}  // namespace key_mod

struct KeyEvent {
    Key key = Key::Unknown;
    unsigned mod = key_mod::NONE;
    bool repeat = false;  // an auto-repeat of a held key
    InputDevice device = InputDevice::Keyboard;   // or a controller's button or stick

    bool shift() const { return (mod & key_mod::SHIFT) != 0; }
};
