// A decoded picture, independent of any renderer: the canvas uploads it to a texture
// once, keyed by id(), and lets the texture go once life() has expired.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

struct SDL_Surface;

class Image final {
public:
    // nullptr when the file is missing or is not a picture SDL_image can read.
    static std::shared_ptr<const Image> load(const std::filesystem::path& file);
    // Takes ownership of the surface (nullptr answers nullptr).
    static std::shared_ptr<const Image> from_surface(SDL_Surface* surface);

    explicit Image(SDL_Surface* surface);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    SDL_Surface* surface() const { return surface_; }
    int width() const;
    int height() const;
    std::uint64_t id() const { return id_; }
    // Expires when the picture is freed, so what was made from it can be let go too.
    std::weak_ptr<const void> life() const { return life_; }
    // No pixel lets anything show through (checked once, when the picture is made), so
    // it can be copied without blending.
    bool opaque() const { return opaque_; }

private:
    SDL_Surface* surface_;
    std::uint64_t id_;
    bool opaque_;
    std::shared_ptr<const void> life_;
};
