// The real window: resizable, high-DPI aware, the 1280 x 720 logical screen
// letterboxed into any size. F11 and Alt+Enter toggle fullscreen. Text is
// rasterised for the output size and again after a resize.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"

class SceneTree;

// The decorations around a window's client area, as far as the window manager has told.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

class Window final {
public:
    explicit Window(const std::string& title, Vec2 logical = {1280, 720}, int width = 1280, int height = 720);
    ~Window();
    // Starts the display's driver (on X11 the longest part of a start, its input method
    // included) ahead of the window, so that other work can go on beside it. Each
    // successful call is matched by release_video(); a window holds its own.
    static bool hold_video();
    static void release_video();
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
    // be remembered between launches; place() puts it back, kept on a display. x and y
    // are the frame's corner, the title bar included: a window manager places a new
    // window by its frame, so storing the client's corner would move it down by the
    // title bar at every launch.
    struct Placement {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Placement placement() const;
    void place(const Placement& p);

    using Borders = WindowBorders;
    // The size and frame corner moved and shrunk to lie wholly within one of the usable
    // display areas: the one it overlaps most, else the first. Unchanged without areas.
    static Placement fit_on_displays(Placement p, const std::vector<SDL_Rect>& usable, Borders borders = {});
    // The frame's corner from the client's, and the position to ask SDL for to put the
    // frame there (SDL takes off the borders it knows by then).
    static SDL_Point frame_corner(SDL_Point client, Borders known);
    static SDL_Point position_request(SDL_Point frame, Borders known);
    // The current frame as PNG; 0 when written.
    int save_png(const std::filesystem::path& file) { return canvas_ ? canvas_->save_png(file) : -1; }

private:
    // The longest a still screen sleeps between looks at its per-frame work.
    static constexpr double IDLE_POLL = 0.1;
    // After a window event the picture is drawn again for this long: the window manager
    // may still be resizing (going fullscreen at launch) when the first frame is drawn.
    static constexpr double SETTLE_TIME = 0.5;
    Borders _borders() const;
    std::vector<SDL_Rect> _usable_displays() const;
    Vec2 logical_;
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
    double settle_left_ = 0;      // redraws still owed after the last window event
    bool refit_ = false;          // placed before the window manager told its borders
};
