/*
 * Translates keys, modifier bits and controller buttons between SDL's codes and the engine's own,
 * and finds the label for a key. Keys go through two arithmetic runs, digits and letters, and one
 * table that both directions search. A controller button is first turned into a PadButton, then
 * into the key it acts as; the label search runs that second step backwards. Nothing here keeps
 * state, and a value without a counterpart comes back as an unknown, empty or invalid one.
 */
#include "engine/key_codes.h"

#include <SDL.h>

#include <utility>


namespace {

struct Pair {
    Key key;
    SDL_Keycode code;
};

// The keys outside the two runs. Both directions take the first match, so a key or code listed
// twice would be found only by its first entry. The keypad digits are listed one by one because
// SDL numbers keypad 0 after keypad 9, so they form no run from 0.
constexpr Pair NAMED[] = {
    {Key::Escape, SDLK_ESCAPE},     {Key::Return, SDLK_RETURN},       {Key::KpEnter, SDLK_KP_ENTER},
    {Key::Space, SDLK_SPACE},       {Key::Tab, SDLK_TAB},             {Key::Backspace, SDLK_BACKSPACE},
    {Key::Delete, SDLK_DELETE},     {Key::Up, SDLK_UP},               {Key::Down, SDLK_DOWN},
    {Key::Left, SDLK_LEFT},         {Key::Right, SDLK_RIGHT},         {Key::Home, SDLK_HOME},
    {Key::End, SDLK_END},           {Key::PageUp, SDLK_PAGEUP},       {Key::PageDown, SDLK_PAGEDOWN},
    {Key::F1, SDLK_F1},             {Key::F2, SDLK_F2},               {Key::F3, SDLK_F3},
    {Key::F4, SDLK_F4},             {Key::F5, SDLK_F5},               {Key::F6, SDLK_F6},
    {Key::F7, SDLK_F7},             {Key::F8, SDLK_F8},               {Key::F9, SDLK_F9},
    {Key::F10, SDLK_F10},           {Key::F11, SDLK_F11},             {Key::F12, SDLK_F12},
    {Key::Kp0, SDLK_KP_0},          {Key::Kp1, SDLK_KP_1},            {Key::Kp2, SDLK_KP_2},
    {Key::Kp3, SDLK_KP_3},          {Key::Kp4, SDLK_KP_4},            {Key::Kp5, SDLK_KP_5},
    {Key::Kp6, SDLK_KP_6},          {Key::Kp7, SDLK_KP_7},            {Key::Kp8, SDLK_KP_8},
    {Key::Kp9, SDLK_KP_9},          {Key::Minus, SDLK_MINUS},         {Key::Equals, SDLK_EQUALS},
    {Key::LeftBracket, SDLK_LEFTBRACKET}, {Key::RightBracket, SDLK_RIGHTBRACKET},
    {Key::Comma, SDLK_COMMA},       {Key::Period, SDLK_PERIOD},       {Key::Slash, SDLK_SLASH},
    {Key::AcBack, SDLK_AC_BACK},     {Key::Pause, SDLK_PAUSE},
};

// Digits and letters are runs in both namings.
int offset(Key k, Key first) { return static_cast<int>(k) - static_cast<int>(first); }

}  // namespace

// SDL's codes for digits and letters are their ASCII characters, letters in lower case. '7' is 55
// and '0' is 48, so the offset 7 gives Key::Num7. This needs Num0 to Num9 and A to Z to stay
// unbroken and in order in the Key enum.
Key key_from_sdl(std::int32_t code) {
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    for (const Pair& p : NAMED)
        if (p.code == code) return p.key;
    return Key::Unknown;
}

// The way back, by the same offsets: Key::C lies 2 after Key::A and gives SDLK_a + 2, which is
// SDLK_c.
std::int32_t key_to_sdl(Key key) {
    if (key >= Key::Num0 && key <= Key::Num9) return SDLK_0 + offset(key, Key::Num0);
    if (key >= Key::A && key <= Key::Z) return SDLK_a + offset(key, Key::A);
    for (const Pair& p : NAMED)
        if (p.key == key) return p.code;
    // Key::Unknown has no table entry, so it ends here too.
    return SDLK_UNKNOWN;
}

// Each KMOD mask tested covers the left and the right key, so either side sets the one engine bit.
// Lock states such as Caps Lock are dropped.
unsigned key_mod_from_sdl(std::uint16_t mod) {
    unsigned out = key_mod::NONE;
    if (mod & KMOD_SHIFT) out |= key_mod::SHIFT;
    if (mod & KMOD_CTRL) out |= key_mod::CTRL;
    if (mod & KMOD_ALT) out |= key_mod::ALT;
    if (mod & KMOD_GUI) out |= key_mod::GUI;
    return out;
}

// The engine's bits don't record a side, so the left key stands for both: a right Shift taken
// through both functions comes back as KMOD_LSHIFT.
std::uint16_t key_mod_to_sdl(unsigned mod) {
    unsigned out = KMOD_NONE;
    if (mod & key_mod::SHIFT) out |= KMOD_LSHIFT;
    if (mod & key_mod::CTRL) out |= KMOD_LCTRL;
    if (mod & key_mod::ALT) out |= KMOD_LALT;
    if (mod & key_mod::GUI) out |= KMOD_LGUI;
    return static_cast<std::uint16_t>(out);
}

// Each button gives a different key, and key_label() relies on that to find the one button behind
// a key. The switch has no default, so a compiler can warn when a new PadButton is left out.
Key key_for_pad(PadButton b) {
    switch (b) {
    case PadButton::A: return Key::Return;
    case PadButton::B: return Key::Escape;
    case PadButton::X: return Key::Backspace;
    case PadButton::Y: return Key::Tab;
    case PadButton::Back: return Key::F1;
    case PadButton::Start: return Key::Pause;
    case PadButton::LeftShoulder: return Key::PageUp;
    case PadButton::RightShoulder: return Key::PageDown;
    case PadButton::Up: return Key::Up;
    case PadButton::Down: return Key::Down;
    case PadButton::Left: return Key::Left;
    case PadButton::Right: return Key::Right;
    }
    return Key::Unknown;
}

// For keyboard and mouse the caller's own pointer is handed back, not a copy, so it stays valid
// only as long as the caller's string does.
const char* key_label(InputDevice device, Key key, const char* keyboard_name) {
    switch (device) {
    case InputDevice::Keyboard:
    case InputDevice::Mouse: return keyboard_name;
    case InputDevice::Touch: return "";
    case InputDevice::Controller: break;
    }
    // Lists labels by button and asks key_for_pad() for the key, so a change to that mapping moves
    // the labels along. Key::PageUp, for example, matches LeftShoulder and gives "LB".
    static constexpr std::pair<PadButton, const char*> NAMES[] = {
        {PadButton::A, "A"},       {PadButton::B, "B"},           {PadButton::X, "X"},
        {PadButton::Y, "Y"},       {PadButton::Back, "Back"},     {PadButton::Start, "Start"},
        {PadButton::LeftShoulder, "LB"}, {PadButton::RightShoulder, "RB"},
    };
    // the D-pad moves the ring rather than naming a button's key
    for (const auto& [b, name] : NAMES)
        if (key_for_pad(b) == key) return name;
    // Reached by the arrows and by keys no button sends, such as Key::KpEnter: Enter's button
    // arrives as Key::Return.
    return "";
}

// Buttons without a PadButton, such as the guide button or the stick clicks, give nullopt, so the
// caller has to check before using the result.
std::optional<PadButton> pad_from_sdl(std::uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    default: return std::nullopt;
    }
}

// Mirrors pad_from_sdl() case by case; a new button needs an entry in both.
std::uint8_t pad_to_sdl(PadButton b) {
    switch (b) {
    case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
    case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
    case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
    case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::Up: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::Down: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::Left: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::Right: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    // SDL's invalid button is -1, which becomes 255 in the unsigned return type; pad_from_sdl()
    // answers nullopt for it.
    return SDL_CONTROLLER_BUTTON_INVALID;
}
