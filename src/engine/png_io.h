// Reading and writing PNG files. The desktop game decodes with libpng, which the font
// library already brings into the process: SDL_image would load the JPEG, TIFF, WebP
// and AVIF libraries at start-up for pictures the game never has. The other builds
// go through SDL_image.
#pragma once

#include <SDL.h>

#include <filesystem>

// The picture as a 32-bit surface with alpha, owned by the caller; nullptr when the
// file is missing or is not a PNG the decoder understands.
SDL_Surface* png_load(const std::filesystem::path& file);
// Writes the surface (any pixel format) as an 8-bit RGBA PNG; false when it cannot.
bool png_save(SDL_Surface* surface, const std::filesystem::path& file);
