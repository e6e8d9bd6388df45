/*
 * Draws into an SDL surface in memory through a software renderer and reads the result back as
 * colours or a PNG. The surface, the renderer and the canvas are built in that order, each on the
 * one before, and go away in reverse.
 */
#include "engine/software_screen.h"

#include "engine/png_io.h"

#include "engine/text_init.h"

SoftwareScreen::SoftwareScreen(int width, int height, Vec2 logical) {
    text_init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // An early return leaves canvas_ null, so ok() is false and canvas() must not be called; the
    // destructor frees what was made.
    if (!surface_) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return;
    SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical.x), static_cast<int>(logical.y));
    canvas_ = std::make_unique<Canvas>(renderer_, logical);
}

SoftwareScreen::~SoftwareScreen() {
    canvas_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareScreen::present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

Color SoftwareScreen::pixel(int x, int y) {
    if (!renderer_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    // SDL may hold draw calls in a queue, so they must run before the surface's memory is read.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    // The pitch counts bytes, so the row is found through a byte pointer and only then read as
    // 32-bit pixels.
    auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

int SoftwareScreen::save_png(const std::filesystem::path& file) {
    if (!renderer_) return -1;
    SDL_RenderFlush(renderer_);
    return png_save(surface_, file) ? 0 : -4;
}
