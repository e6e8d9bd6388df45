// Runs the node tree: advance(dt) = process, timers, tweens, layout, drawing and the
// queued frees, in that order. Input is dispatched when it is handed in (the window
// loop hands in SDL events before advancing; tests use the synthetic helpers, which
// build the same SDL events).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/control.h"
#include "engine/focus.h"
#include "engine/geometry.h"
#include "engine/signal.h"

class Canvas;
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
    // A frame that would look like the last one drawn is not drawn again (the canvas
    // keeps it); on by default.
    bool skip_unchanged_frames = true;
    // Whether the last advance drew (and so has something new to present).
    bool drew() const { return drew_; }
    // The next advance draws even if nothing changed (the window was exposed).
    void request_redraw() { redraw_ = true; }
    // How long the window may wait for input before the next frame is due: 0 while
    // something moves (the last frame drew, a tween runs), else until the next timer,
    // at most `longest`.
    double idle_wait(double longest) const;
    void draw(Canvas& canvas);
    // Prepares a hidden control for being shown (its texts rasterised, its frames baked),
    // a few texts in each frame that had nothing to draw, so that the frame that shows it
    // has little left to do. Laid out at its own size while hidden. Forgotten once
    // prepared or gone.
    void warm(Control& hidden);
    // Preparing stops at this many new texts in a frame, or once the frame has run for
    // `warm_seconds` (0: no time limit): what one frame did not get to waits for the next.
    // Large outlined texts take milliseconds each, so a count alone can overrun a frame.
    static constexpr std::size_t WARM_TEXTS_PER_FRAME = 12;
    static constexpr double WARM_SECONDS_PER_FRAME = 0.004;
    double warm_seconds = WARM_SECONDS_PER_FRAME;
    // Holds a control just built back from the screen until it is prepared (a few texts
    // in each frame, drawn or not) or `frames` frames have passed, so that no one frame
    // rasterises a whole screen. Meanwhile it is not drawn (its fade runs on, so it shows
    // a few frames into it) and it takes every click and key that reaches it, so nothing
    // beneath is touched; a part of a screen (`Input::PASS`) lets them go by as if it were
    // hidden. Without a canvas it shows at once.
    enum class Input { STOP, PASS };
    void prepare(Control& screen, int frames = PREPARE_FRAMES, Input input = Input::STOP);
    static constexpr int PREPARE_FRAMES = 6;
    bool preparing(const Node& n) const;
    bool holding() const { return !prepare_.empty(); }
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
    static bool _fades_as_layer(const Control& c, const Canvas& canvas);
    void _run_warm();
    void _run_prepare();
    std::uint64_t _warm_deadline() const;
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
    std::uint64_t frame_start_ = 0;   // performance counter when this advance began
    std::uint64_t frame_ = 0;
    double lateness_ = 0;
    bool relayout_ = false;
    bool drew_ = false;
    bool redraw_ = true;
    bool in_timers_ = false;
    std::vector<Watched> free_queue_;
    std::vector<Watched> warm_;   // hidden controls still to prepare, first first
    // The last frame drawn had parts under an opaque cover (a play screen under the title
    // or a story): they are prepared in the frames with nothing to draw, so that taking
    // the cover away does not rasterise them all in one frame.
    bool covered_cold_ = false;
    bool fade_pending_ = false;   // the first fade's pictures are made one a frame
    struct Held {
        Watched w;
        int frames_left;
        Input input;
    };
    const Held* _held(const Node& n) const;
    std::vector<Held> prepare_;            // screens held back from showing
    const Node* preparing_walk_ = nullptr; // the held screen walked now to prepare it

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
