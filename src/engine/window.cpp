#include "engine/window.h"

#include <SDL_image.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/control.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/text_init.h"

Window::Window(const std::string& title, Vec2 logical, int width, int height) {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Touches are handled as finger events; the mouse must not invent touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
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
    IMG_Init(IMG_INIT_PNG);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_) {
        vsync_ = true;
    } else {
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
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
    SDL_Surface* icon = IMG_Load(png.string().c_str());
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

Window::Placement Window::placement() const {
    Placement p;
    if (!window_) return p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.w, &p.h);
    return p;
}

void Window::place(const Placement& p) {
#ifdef __EMSCRIPTEN__
    // a desktop window's place means nothing to the page, which sizes the canvas itself
    (void)p;
#else
    if (!window_) return;
    if (p.w > 0 && p.h > 0) SDL_SetWindowSize(window_, p.w, p.h);
    // a position on a display that is gone would hide the window: only where one shows it
    SDL_Rect want{p.x, p.y, std::max(p.w, 1), std::max(p.h, 1)};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect d;
        if (SDL_GetDisplayBounds(i, &d) == 0 && SDL_HasIntersection(&want, &d)) {
            SDL_SetWindowPosition(window_, p.x, p.y);
            break;
        }
    }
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
            // whatever the window shows may be gone: the next frame is drawn whole
            tree.request_redraw();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                canvas_->update_output_scale();
                continue;
            }
        }
        if (_window_key(e)) continue;
        tree.handle_event(e);
    }
    canvas_->update_output_scale();
    tree.advance(dt);
    if (tree.drew()) SDL_RenderPresent(renderer_);
    // Controllers are looked for once the first frame shows: the subsystem takes a while
    // to start and the pads already plugged in arrive as events. They are optional:
    // without the subsystem the game is played as before.
    if (!pads_asked_) {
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
    Uint64 last_present = 0;
    bool presented_last = false;
    while (!quit_requested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a debugger, a dragged window) must not fast-forward the game.
        double dt = std::min(0.25, static_cast<double>(now - last) / freq);
        last = now;
        frame(tree, dt);
        const Uint64 end = SDL_GetPerformanceCounter();
        const double spent = static_cast<double>(end - now) / freq;
        if (tree.drew()) {
            // Some drivers grant vsync and then present at once; a run of presents closer
            // together than any display refreshes means nothing waits, so pace ourselves.
            if (vsync_ && presented_last) {
                const double between = static_cast<double>(end - last_present) / freq;
                fast_frames_ = between < 1.0 / 240 ? fast_frames_ + 1 : 0;
                if (fast_frames_ >= 30) vsync_ = false;
            }
            last_present = end;
        }
        presented_last = tree.drew();
        if (tree.drew() || tree.idle_wait(IDLE_POLL) <= 0) {
            if (!(vsync_ && tree.drew()) && spent < 1.0 / 60)
                SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
            continue;
        }
        // Nothing moves: sleep until input comes or the next timer falls due (input
        // wakes the loop at once, so waiting adds no lag).
        const double wait = tree.idle_wait(IDLE_POLL);
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(wait * 1000)));
    }
    return quit_status();
}
#endif
