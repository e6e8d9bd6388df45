// Pieces of a throw-away game folder: data files, small pictures, and the built
// sounds, so the silent backend still tells which effect plays.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string_view>

namespace test_support {

// Writes text to file, making its folders first.
void write_text(const std::filesystem::path& file, std::string_view text);

// Writes the surface as a PNG, making its folders first, and frees it; a picture that
// cannot be written throws, as the case built on it would mean nothing.
void save_surface(SDL_Surface* surface, const std::filesystem::path& file);

// A w x h picture of one opaque colour.
void write_filled_png(const std::filesystem::path& file, SDL_Color colour, int w, int h);

// Links game_dir/assets/audio to the sounds the build synthesised.
void link_shipped_sounds(const std::filesystem::path& game_dir);

}  // namespace test_support
