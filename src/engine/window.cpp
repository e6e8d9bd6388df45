#include "engine/window.h"

#include "engine/png_io.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/control.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/text_init.h"

bool Window::hold_video() {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Touches are handled as finger events; the mouse must not invent touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

void Window::release_video() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

Window::Window(const std::string& title, Vec2 logical, int width, int height) : logical_(logical) {
    if (!hold_video()) {
        error_ = SDL_GetError();
        return;
    }
    // Without a display SDL falls back to drivers that show nothing, and the game would
    // seem to hang; only run on one of those when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        error_ = std::string("没有可用的显示（") + driver + "）";
        return;
    }
    text_init();
    // a damaged settings file may ask for any size: never more than a display shows
    const Placement fitted = fit_on_displays({0, 0, width, height}, _usable_displays());
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fitted.w, fitted.h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    refit_ = true;   // the title bar is not known yet
    // A software picture reaches the window faster through the window surface (XShm on
    // X11: ~0.4 ms a present) than through the GL upload SDL otherwise uses (3-4.5 ms).
    // Set as a default, so SDL_FRAMEBUFFER_ACCELERATION still decides when it is given.
    const char* asked_renderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked_renderer && SDL_strcasecmp(asked_renderer, "software") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error_ = SDL_GetError();
        return;
    }
    SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical.x), static_cast<int>(logical.y));
    canvas_ = std::make_unique<Canvas>(renderer_, logical);
    game_thread_ = SDL_ThreadID();
    SDL_AddEventWatch(&Window::_watch, this);
}

Window::~Window() {
    if (canvas_) SDL_DelEventWatch(&Window::_watch, this);
    canvas_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    release_video();
}

bool Window::fullscreen() const {
#ifdef __EMSCRIPTEN__
    return window_ && EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0;
#else
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
#endif
}

bool Window::set_icon(const std::filesystem::path& png) {
    if (!window_) return false;
    SDL_Surface* icon = png_load(png);
    if (!icon) return false;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

void Window::set_fullscreen(bool on) {
    if (on != fullscreen()) toggle_fullscreen();
}

void Window::set_minimum_size(int w, int h) {
#ifdef __EMSCRIPTEN__
    // the page sizes the canvas to the viewport, however small a phone makes it
    (void)w;
    (void)h;
#else
    if (window_) SDL_SetWindowMinimumSize(window_, w, h);
#endif
}

Window::Borders Window::_borders() const {
    Borders b;
    if (window_ && SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) b = {};
    return b;
}

std::vector<SDL_Rect> Window::_usable_displays() const {
    // A headless driver's display is a stand-in (the dummy one is 1024 × 768): it bounds a
    // damaged size but never shrinks the logical screen, or the screenshot run's pictures
    // would come out smaller than the screen they show.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headless = driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
    std::vector<SDL_Rect> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect d;
        if (SDL_GetDisplayUsableBounds(i, &d) != 0 || d.w <= 0 || d.h <= 0) continue;
        if (headless) {
            d.w = std::max(d.w, static_cast<int>(logical_.x));
            d.h = std::max(d.h, static_cast<int>(logical_.y));
        }
        out.push_back(d);
    }
    return out;
}

Window::Placement Window::fit_on_displays(Placement p, const std::vector<SDL_Rect>& usable, Borders borders) {
    if (usable.empty()) return p;
    // no display is this large; the sums below stay far from overflowing
    constexpr int LARGEST = 1 << 20;
    p.w = std::clamp(p.w, 1, LARGEST);
    p.h = std::clamp(p.h, 1, LARGEST);
    p.x = std::clamp(p.x, -LARGEST, LARGEST);
    p.y = std::clamp(p.y, -LARGEST, LARGEST);
    const int frame_w = p.w + borders.left + borders.right;
    const int frame_h = p.h + borders.top + borders.bottom;
    // the display it overlaps most; the first when it overlaps none
    const SDL_Rect frame{p.x, p.y, std::max(frame_w, 1), std::max(frame_h, 1)};
    const SDL_Rect* best = &usable.front();
    long best_area = 0;
    for (const SDL_Rect& d : usable) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&frame, &d, &both)) continue;
        const long area = static_cast<long>(both.w) * both.h;
        if (area > best_area) {
            best_area = area;
            best = &d;
        }
    }
    const SDL_Rect& d = *best;
    p.w = std::clamp(p.w, 1, std::max(1, d.w - borders.left - borders.right));
    p.h = std::clamp(p.h, 1, std::max(1, d.h - borders.top - borders.bottom));
    const int w = p.w + borders.left + borders.right;
    const int h = p.h + borders.top + borders.bottom;
    p.x = std::clamp(p.x, d.x, d.x + d.w - w);
    p.y = std::clamp(p.y, d.y, d.y + d.h - h);
    return p;
}

SDL_Point Window::frame_corner(SDL_Point client, Borders known) { return {client.x - known.left, client.y - known.top}; }

SDL_Point Window::position_request(SDL_Point frame, Borders known) { return {frame.x + known.left, frame.y + known.top}; }

Window::Placement Window::placement() const {
    Placement p;
    if (!window_) return p;
    SDL_Point client{};
    SDL_GetWindowPosition(window_, &client.x, &client.y);
    const SDL_Point frame = frame_corner(client, _borders());
    p.x = frame.x;
    p.y = frame.y;
    SDL_GetWindowSize(window_, &p.w, &p.h);
    return p;
}

void Window::place(const Placement& p) {
#ifdef __EMSCRIPTEN__
    // a desktop window's place means nothing to the page, which sizes the canvas itself
    (void)p;
#else
    if (!window_) return;
    // a display that is gone or a damaged file must not hide the window or make it huge
    const Borders known = _borders();
    // without the borders yet the title bar may still hang off the display: fitted again
    // once the window manager has told them
    refit_ = known.top == 0 && known.left == 0 && known.bottom == 0 && known.right == 0;
    const Placement fitted = fit_on_displays(p, _usable_displays(), known);
    if (fitted.w > 0 && fitted.h > 0) SDL_SetWindowSize(window_, fitted.w, fitted.h);
    const SDL_Point at = position_request({fitted.x, fitted.y}, known);
    SDL_SetWindowPosition(window_, at.x, at.y);
    if (canvas_) canvas_->update_output_scale();
#endif
}

void Window::toggle_fullscreen() {
    if (!window_) return;
#ifdef __EMSCRIPTEN__
    // The whole page goes fullscreen, not the canvas: its own layout keeps the 16:9 box
    // and the pixel ratio, and the resize that follows sizes the canvas as any other.
    EM_ASM({
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(function() {});
        } else {
            document.documentElement.requestFullscreen({navigationUI : 'hide'}).catch(function(e) {
                console.warn('无法全屏：' + e);
            });
        }
    });
#else
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (canvas_) canvas_->update_output_scale();
    settle_left_ = SETTLE_TIME;
#endif
}

bool Window::_window_key(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    SDL_Keycode k = e.key.keysym.sym;
    bool alt_enter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
    if (k != SDLK_F11 && !alt_enter) return false;
    toggle_fullscreen();
    return true;
}

// A phone may suspend the app right after announcing it, before the next poll: the
// last safe moment to save is inside the announcement. The game has one thread, so
// an announcement from another thread (Android's) waits for the poll instead.
int Window::_watch(void* self, SDL_Event* e) {
    auto* w = static_cast<Window*>(self);
    if (e->type == SDL_APP_WILLENTERBACKGROUND && w->tree_ && SDL_ThreadID() == w->game_thread_) {
        w->announced_ = true;
        w->tree_->entering_background.emit();
    }
    return 0;
}

void Window::frame(SceneTree& tree, double dt) {
    if (!canvas_) return;
    tree_ = &tree;
    tree.set_canvas(canvas_.get());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_APP_WILLENTERBACKGROUND && announced_) {
            announced_ = false;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            // whatever the window shows may be gone: the next frames are drawn whole
            tree.request_redraw();
            settle_left_ = SETTLE_TIME;
            if (refit_ && !fullscreen()) {
                const Borders known = _borders();
                if (known.top || known.left || known.bottom || known.right) {
                    refit_ = false;
                    const Placement now = placement();
                    const Placement fitted = fit_on_displays(now, _usable_displays(), known);
                    if (fitted.w != now.w || fitted.h != now.h || fitted.x != now.x || fitted.y != now.y) place(fitted);
                }
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                canvas_->update_output_scale();
                continue;
            }
        }
        if (_window_key(e)) continue;
        tree.handle_event(e);
    }
    canvas_->update_output_scale();
    if (settle_left_ > 0) {
        settle_left_ -= dt;
        tree.request_redraw();
    }
    tree.advance(dt);
    if (tree.drew()) SDL_RenderPresent(renderer_);
    // Controllers are looked for once the first frame shows: the subsystem takes a while
    // to start and the pads already plugged in arrive as events. They are optional:
    // without the subsystem the game is played as before.
    if (!pads_asked_ && !quit_requested()) {
        pads_asked_ = true;
        pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
}

#ifdef __EMSCRIPTEN__
namespace {
SceneTree* g_page_tree = nullptr;
}

// The page is hidden or left (another tab, the phone's home button, a reload): the
// browser may stop the loop right after, so this is the last safe moment to save, as
// on a phone's move to the background.
extern "C" EMSCRIPTEN_KEEPALIVE void zhuoyu_page_hidden() {
    if (g_page_tree) g_page_tree->entering_background.emit();
}

// Where a control of that name is shown, on the 1280 x 720 screen, for the browser
// test: Module.zhuoyuShown = [x, y, w, h]; false when none is shown.
extern "C" EMSCRIPTEN_KEEPALIVE int zhuoyu_shown(const char* name) {
    if (!g_page_tree || !name) return 0;
    auto* c = dynamic_cast<Control*>(g_page_tree->root().find_child(name));
    if (!c || !c->is_visible_in_tree()) return 0;
    const Vec2 at = c->to_global({0, 0});
    const Vec2 size = c->rect().size;
    EM_ASM({ Module.zhuoyuShown = ([ $0, $1, $2, $3 ]); }, at.x, at.y, size.x, size.y);
    return 1;
}

// The browser owns the loop and calls back once per display frame; main() never
// returns, so the services it made stay alive.
int Window::run(SceneTree& tree) {
    g_page_tree = &tree;
    struct Loop {
        Window* window;
        SceneTree* tree;
        Uint64 last;
    };
    static Loop loop;
    loop = {this, &tree, SDL_GetPerformanceCounter()};
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* l = static_cast<Loop*>(arg);
            const Uint64 now = SDL_GetPerformanceCounter();
            const double dt = std::min(0.25, static_cast<double>(now - l->last) /
                                                 static_cast<double>(SDL_GetPerformanceFrequency()));
            l->last = now;
            l->window->frame(*l->tree, dt);
            if (quit_requested()) emscripten_cancel_main_loop();
        },
        &loop, 0, 1);
    return quit_status();
}
#else
int Window::run(SceneTree& tree) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quit_requested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a debugger, a dragged window) must not fast-forward the game.
        double dt = std::min(0.25, static_cast<double>(now - last) / freq);
        last = now;
        frame(tree, dt);
        // a quit asked during the frame leaves now, not after a frame's wait
        if (quit_requested()) break;
        const Uint64 end = SDL_GetPerformanceCounter();
        // Nothing moves: sleep until input comes or the next timer falls due. Else paced
        // by what the frame and its present measured, whatever vsync claims: a present
        // that waited for the display leaves nothing to wait, one that did not waits out
        // the frame. Input ends either wait at once and is drawn in the turn it wakes.
        double wait = tree.drew() ? 0 : tree.idle_wait(IDLE_POLL);
        if (wait <= 0) wait = std::max(0.0, FRAME - static_cast<double>(end - now) / freq);
        if (wait > 0.0005) SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(wait * 1000)));
    }
    return quit_status();
}
#endif
