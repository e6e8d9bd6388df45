// Runs the node tree: advance(dt) = process, timers, tweens, the queued frees, layout
// and drawing, in that order; a frame in which no node changed is not drawn (see the
// frame pipeline in engine/canvas.h). Input is dispatched when it is handed in (the
// window loop hands in SDL events before advancing; tests use the synthetic helpers,
// which build the same SDL events).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/control.h"
#include "engine/focus.h"
#include "engine/geometry.h"
#include "engine/signal.h"

class Canvas;
class ColorRect;
union SDL_Event;
struct _SDL_GameController;

class SceneTree final {
public:
    explicit SceneTree(Vec2 screen_size = {1280, 720});
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // Fills the screen; add screens under it.
    Control& root() { return *root_; }
    Vec2 screen_size() const { return screen_; }

    void set_canvas(Canvas* canvas) { canvas_ = canvas; }
    Canvas* canvas() const { return canvas_; }
    Color clear_color = {0, 0, 0, 1};

    void advance(double dt);
    void layout();
    // Whether the last advance drew (and so has something new to present).
    bool drew() const { return drew_; }
    // The next advance draws even if nothing changed (the window was exposed).
    void request_redraw() { redraw_ = true; }
    // How long the window may wait for input before the next frame is due: 0 while
    // something moves (the last frame drew, a tween runs, a node changed), else until
    // the next timer, at most `longest`.
    double idle_wait(double longest) const;
    void draw(Canvas& canvas);
    double time() const { return time_; }
    std::uint64_t frame() const { return frame_; }

    // ---- input ----
    void handle_event(const SDL_Event& ev);
    // Synthetic input at logical points, as SDL would deliver it.
    // `clicks` is SDL's count of quick clicks at one spot: 2 makes the second of a double click.
    void press(Vec2 p, int clicks = 1);
    void move(Vec2 p);
    void release(Vec2 p, int clicks = 1);
    void click(Vec2 p, int clicks = 1);   // press and release at p
    void wheel(Vec2 p, float notches);
    void touch_press(Vec2 p);
    void touch_move(Vec2 p);
    void touch_release(Vec2 p);
    void key(Key key, bool repeat = false, unsigned mod = key_mod::NONE);
    // A controller's button pressed, and its left stick moved (-1..1 each way), as SDL
    // delivers them; both arrive as keys.
    void pad(PadButton button);
    void pad_stick(float x, float y);
    // The window lost the focus (or was minimised), as SDL delivers it.
    void lose_focus();

    // Keys no node consumed move and use it (engine/focus.h); a press moves it too.
    FocusRing focus;
    // The device of the last key, controller button or stick push, click or touch
    // (pointer motion and the wheel do not count: a mouse nudged on the desk while
    // playing with a controller changes nothing). Raised only when it changes.
    InputDevice last_device() const { return device_; }
    Signal<InputDevice> device_changed;
    int pads_open() const { return static_cast<int>(pads_.size()); }

    // The topmost control at a logical point that does not ignore the pointer.
    Control* hit(Vec2 global) const;
    Control* hovered() const;
    Control* captured() const;

    // Asked to close (window close button, SDL_QUIT). With no listener the program
    // quits with status 0.
    Signal<> close_requested;
    // The app is about to go to the background (phones): the last safe moment to save.
    Signal<> entering_background;
    // The window lost the keyboard focus, was minimised or hidden: a running game pauses.
    Signal<> focus_lost;
    // Raised at the end of advance, once the frame is drawn (a picture of it may be taken).
    Signal<> frame_drawn;

    // ---- used by nodes ----
    void _queue_free(Node& n);
    void _node_leaving(Node& n);
    void _request_relayout() { relayout_ = true; }
    double _timer_lateness() const { return lateness_; }

private:
    struct Watched {
        Node* node;
        std::weak_ptr<void> life;
        bool alive() const { return !life.expired(); }
    };
    void _collect(Node& n, std::vector<Watched>& all);
    void _process(double dt);
    void _run_timers(double dt);
    void _run_tweens(double dt);
    void _flush_frees();
    void _layout_node(Node& n, Vec2 parent_size);
    void _draw_node(Node& n, Canvas& canvas);
    // Drawn frames in a row a kept layer may change in and still be drawn into its picture.
    static constexpr int KEPT_WHILE_CHANGED = 2;
    bool _fades_as_layer(const Control& c) const;
    static bool _empty_box(const Control& c);
    static const ColorRect* _dim_around(const Control& c, float output_scale, Rect2& content, Rect2& body);
    Control* _hit_node(Node& n, Vec2 global) const;
    bool _key_node(Node& n, const KeyEvent& ev);
    void _key(const KeyEvent& ev);
    void _stick(int axis, float value);
    void _used(InputDevice device);

    void _pointer(PointerKind kind, Vec2 global, bool touch, float wheel = 0, int clicks = 1);
    bool _still_shown(const Watched& w) const;
    void _update_hover(Vec2 global);
    void _set_hover_chain(std::vector<Watched> chain);
    bool _deliver_bubbling(Control* target, PointerEvent ev, Control** consumer);

    Vec2 screen_;
    std::unique_ptr<Control> root_;
    Canvas* canvas_ = nullptr;
    double time_ = 0;
    std::uint64_t frame_ = 0;
    double lateness_ = 0;
    bool relayout_ = false;
    bool drew_ = false;
    bool redraw_ = true;
    bool in_timers_ = false;
    std::vector<Watched> free_queue_;
    struct FocusState {
        const Button* on = nullptr;
        bool shown = false;
        bool operator==(const FocusState&) const = default;
    };
    FocusState ring_;   // as last drawn

    // The control under the pointer and the ones above it that its events reach
    // (through PASS and IGNORE), up to the first that stops them.
    std::vector<Watched> hovered_;
    Watched captured_{nullptr, {}};
    Watched last_press_{nullptr, {}};  // the control that took the last press
    std::vector<Watched> observers_;   // scroll areas watching the current press
    bool pointer_down_ = false;
    std::int64_t finger_ = 0;   // SDL_FingerID
    bool finger_down_ = false;
    Vec2 last_pointer_;
    std::vector<std::pair<std::int32_t, _SDL_GameController*>> pads_;   // open, by instance id
    InputDevice device_ = InputDevice::Keyboard;
    int stick_[2] = {0, 0};   // the left stick's arrow held on x and y: -1, 0 or 1
};
