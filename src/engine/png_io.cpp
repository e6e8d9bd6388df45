/*
 * Loads and saves PNG pictures as SDL surfaces, through libpng's simplified API or through
 * SDL_image, depending on ZHUOYU_PNG_DIRECT. The libpng branch reads and writes BGRA32 pixels
 * directly in the surface's memory, and reports failure through the return value and the SDL error
 * text.
 */
#include "engine/png_io.h"

#include <SDL.h>

#if ZHUOYU_PNG_DIRECT
#include <png.h>

#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// fopen of the file's own bytes: a Chinese folder name on Linux is UTF-8 already
FILE* open_file(const std::filesystem::path& file, const char* mode) { return std::fopen(file.c_str(), mode); }

}  // namespace

SDL_Surface* png_load(const std::filesystem::path& file) {
    FILE* f = open_file(file, "rb");
    if (!f) return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    SDL_Surface* surface = nullptr;
    if (png_image_begin_read_from_stdio(&image, f)) {
        // bytes in SDL's BGRA32 order (ARGB8888 on the machines the game runs on), the
        // format every picture is kept in, so keeping it is a copy
        image.format = PNG_FORMAT_BGRA;
        surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height), 32,
                                                 SDL_PIXELFORMAT_BGRA32);
        if (!surface) {
            // begin_read allocated decoder state that finish_read would release; as finish_read is
            // not reached here, it has to be freed by hand.
            png_image_free(&image);
        } else if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    std::fclose(f);
    if (!surface) SDL_SetError("无法读取图片：%s", image.message);
    return surface;
}

bool png_save(SDL_Surface* surface, const std::filesystem::path& file) {
    if (!surface) return false;
    SDL_Surface* own = nullptr;
    // The writer is told the bytes are BGRA, so any other layout is converted first; own marks the
    // temporary copy that must be freed at the end.
    if (surface->format->format != SDL_PIXELFORMAT_BGRA32) {
        own = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_BGRA32, 0);
        if (!own) return false;
        surface = own;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface->w);
    image.height = static_cast<png_uint_32>(surface->h);
    image.format = PNG_FORMAT_BGRA;
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    FILE* f = open_file(file, "wb");
    bool ok = f && png_image_write_to_stdio(&image, f, 0, surface->pixels, surface->pitch, nullptr);
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after the
    // write itself succeeded.
    if (f && std::fclose(f) != 0) ok = false;
    if (locked) SDL_UnlockSurface(surface);
    if (own) SDL_FreeSurface(own);
    if (!ok) {
        SDL_SetError("无法写入图片：%s", image.message);
        std::error_code ec;
        if (f) std::filesystem::remove(file, ec);   // no half-written picture left behind
    }
    return ok;
}

#else
#include <SDL_image.h>

SDL_Surface* png_load(const std::filesystem::path& file) { return IMG_Load(file.string().c_str()); }

bool png_save(SDL_Surface* surface, const std::filesystem::path& file) {
    // IMG_SavePNG returns 0 on success; a null surface is refused before the call.
    return surface && IMG_SavePNG(surface, file.string().c_str()) == 0;
}
#endif
