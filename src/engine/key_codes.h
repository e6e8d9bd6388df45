// Between SDL's key codes and the engine's key names; used by the engine's sources only
// (the codes are SDL_Keycode and SDL_Keymod values, passed as plain integers).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/input_event.h"

Key key_from_sdl(std::int32_t keycode);
std::int32_t key_to_sdl(Key key);           // SDLK_UNKNOWN for Key::Unknown
unsigned key_mod_from_sdl(std::uint16_t mod);
std::uint16_t key_mod_to_sdl(unsigned mod);

// SDL_GameControllerButton values.
std::optional<PadButton> pad_from_sdl(std::uint8_t button);
std::uint8_t pad_to_sdl(PadButton b);
