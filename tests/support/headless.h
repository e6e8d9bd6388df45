// A scene tree drawing on the software screen, for tests that press, advance and look
// at pixels. Header-only, so each suite's ZHUOYU_* definitions apply.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/font.h"
#include "engine/scene_tree.h"
#include "engine/software_screen.h"

namespace test_support {

// The game font the build placed, else the platform's default.
inline std::shared_ptr<Font> game_font() {
#ifdef ZHUOYU_BUILD_GAME_DIR
    static std::shared_ptr<Font> font = [] {
        auto f = Font::open(std::filesystem::path(ZHUOYU_BUILD_GAME_DIR) / "assets/fonts/game_font.ttf");
        return f ? f : Font::system_default();
    }();
    return font;
#else
    return Font::system_default();
#endif
}

inline bool near(Color a, Color b, float tol = 2.5f / 255) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
}

// Source-over of c (with its alpha) onto an opaque colour, as the renderer blends.
inline Color over(Color dst, Color c) {
    return {dst.r + (c.r - dst.r) * c.a, dst.g + (c.g - dst.g) * c.a, dst.b + (c.b - dst.b) * c.a, 1};
}

struct Headless {
    SoftwareScreen screen;
    SceneTree tree;

    explicit Headless(int w = 1280, int h = 720) : screen(w, h), tree({1280, 720}) { _attach(); }
    // A tree of that size drawn one to one, for a panel tested on its own.
    explicit Headless(Vec2 size) : screen(int(size.x), int(size.y), size), tree(size) { _attach(); }
    // The same tree shown smaller, `shown` screen pixels per logical one (a phone).
    Headless(Vec2 size, float shown)
        : screen(int(size.x * shown), int(size.y * shown), size), tree(size) { _attach(); }
    void frame(double dt = 1.0 / 60) { tree.advance(dt); }
    // Advances in small steps, as a real loop would.
    void run(double seconds, double step = 1.0 / 60) {
        for (double t = 0; t + 1e-9 < seconds; t += step) tree.advance(std::min(step, seconds - t));
    }
    Color pixel(int x, int y) { return screen.pixel(x, y); }
    // The surface's pixels, to tell two frames apart.
    std::uint64_t picture_hash() {
        SDL_RenderFlush(screen.canvas().renderer());
        const SDL_Surface* s = screen.surface();
        std::uint64_t h = 1469598103934665603ULL;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const unsigned char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            for (int i = 0; i < s->w * 4; ++i) h = (h ^ row[i]) * 1099511628211ULL;
        }
        return h;
    }
    // Whether what the screen shows is what drawing the whole tree afresh (no kept
    // picture) gives now: after a frame the marks called clean, the last drawn one must
    // still be right.
    bool shows_fresh_drawing() {
        const std::uint64_t shown = picture_hash();
        screen.canvas().forget_layers();
        tree.request_redraw();
        tree.advance(0);
        return picture_hash() == shown;
    }

private:
    void _attach() {
        tree.set_canvas(&screen.canvas());
        tree.root().set_theme(Theme{game_font(), 20});
    }
};

}  // namespace test_support
