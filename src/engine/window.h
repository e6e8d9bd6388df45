// The real window: resizable, high-DPI aware, the 1280 x 720 logical screen
// letterboxed into any size. F11 and Alt+Enter toggle fullscreen. Text is
// rasterised for the output size and again after a resize.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/canvas.h"

class SceneTree;

class Window final {
public:
    explicit Window(const std::string& title, Vec2 logical = {1280, 720}, int width = 1280, int height = 720);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return canvas_ != nullptr; }
    const std::string& error() const { return error_; }
    Canvas& canvas() { return *canvas_; }
    SDL_Window* sdl_window() const { return window_; }

    // Frames with the real elapsed time until a quit is requested (platform.h);
    // answers the quit status.
    int run(SceneTree& tree);
    // One frame: pending events, advance by dt, present.
    void frame(SceneTree& tree, double dt);

    // The picture the desktop shows for the window; false when it cannot be read.
    bool set_icon(const std::filesystem::path& png);

    void toggle_fullscreen();
    void set_fullscreen(bool on);
    bool fullscreen() const;
    // The smallest size the player may drag the window to (window units).
    void set_minimum_size(int w, int h);
    // Where the window stands and how big it is when not fullscreen (window units), to
    // be remembered between launches; place() puts it back, kept on a display.
    struct Placement {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Placement placement() const;
    void place(const Placement& p);
    // The current frame as PNG; 0 when written.
    int save_png(const std::filesystem::path& file) { return canvas_ ? canvas_->save_png(file) : -1; }

private:
    // The longest a still screen sleeps between looks at its per-frame work.
    static constexpr double IDLE_POLL = 0.1;
    // The shortest time between two presents.
    static constexpr double FRAME = 1.0 / 60;
    bool _window_key(const SDL_Event& e);
    static int _watch(void* self, SDL_Event* e);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    std::string error_;
    SceneTree* tree_ = nullptr;   // the tree of the current frame, for the event watch
    SDL_threadID game_thread_ = 0;
    bool announced_ = false;      // the watch told the tree already; the queued copy is skipped
    bool pads_ = false;           // the game-controller subsystem is up
    bool pads_asked_ = false;     // started after the first frame
};
