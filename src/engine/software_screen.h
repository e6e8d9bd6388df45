// The headless screen: the same drawing code on a software renderer over an
// SDL_Surface. Needs no video subsystem, so pixels are the same on every machine.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/canvas.h"
#include "engine/color.h"

class SoftwareScreen final {
public:
    explicit SoftwareScreen(int width = 1280, int height = 720, Vec2 logical = {1280, 720});
    ~SoftwareScreen();
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    bool ok() const { return canvas_ != nullptr; }
    Canvas& canvas() { return *canvas_; }
    SDL_Surface* surface() const { return surface_; }

    // A pixel of what has been drawn (output pixels); transparent black outside.
    Color pixel(int x, int y);
    // 0 when written, else a negative code.
    int save_png(const std::filesystem::path& file);
    void present();

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
};
