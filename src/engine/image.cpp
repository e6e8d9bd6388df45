#include "engine/image.h"

#include <SDL_image.h>

#include <atomic>

namespace {
std::atomic<std::uint64_t> next_id{1};
}

Image::Image(SDL_Surface* surface) : surface_(surface), id_(next_id++) {}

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
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) return nullptr;
    // One pixel format for every picture keeps the upload and colour keying simple.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return from_surface(conv);
}

int Image::width() const { return surface_ ? surface_->w : 0; }
int Image::height() const { return surface_ ? surface_->h : 0; }
