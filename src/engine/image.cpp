/*
 * Wraps SDL surfaces as shared pictures with an id of their own. load() decodes a file, converts
 * it and passes it to from_surface(); the constructor then scans the pixels for opacity, and the
 * destructor frees the surface.
 */
#include "engine/image.h"

#include "engine/png_io.h"

#include <atomic>

namespace {
// Atomic, so pictures made on different threads still get different ids.
std::atomic<std::uint64_t> next_id{1};

bool all_opaque(SDL_Surface* s) {
    if (!s) return false;
    if (s->format->Amask == 0) return true;
    // other layouts are not scanned: blending them is only slower, never wrong
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    // A failed lock answers false, which merely keeps blending on.
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        // Rows are stepped in bytes by pitch, since they may be padded beyond their width.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}
}  // namespace

// life_ holds a char nobody reads; only its reference count matters, which drops when the picture
// dies.
Image::Image(SDL_Surface* surface)
    : surface_(surface), id_(next_id++), opaque_(all_opaque(surface)), life_(std::make_shared<char>()) {}

Image::~Image() {
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<const Image> Image::from_surface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return std::make_shared<const Image>(surface);
}

std::shared_ptr<const Image> Image::load(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
    SDL_Surface* s = png_load(file);
    if (!s) return nullptr;
    // One pixel format for every picture keeps the upload and colour keying simple.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed whether or not the conversion worked; a null result becomes nullptr in from_surface().
    SDL_FreeSurface(s);
    return from_surface(conv);
}

int Image::width() const { return surface_ ? surface_->w : 0; }
int Image::height() const { return surface_ ? surface_->h : 0; }
