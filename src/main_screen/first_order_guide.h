// A new player's first order, walked through: a pulsing frame on the one button or
// basket item that moves the order on, a short line of what it does, and a way out
// ("跳过引导", Escape). It reads the dining room and the kitchen each frame and points
// at whatever they need next, so a wrong press never leads anywhere the guide cannot
// follow. While it runs the customer's patience stands still.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/control.h"
#include "engine/signal.h"

class Button;
class KitchenPanel;
class Label;
class LobbyPanel;
class Panel;

class FirstOrderGuide final : public Control {
public:
    FirstOrderGuide(LobbyPanel& lobby, KitchenPanel& kitchen);

    // From the next frame on, for the order being taken now.
    void start();
    // The order was served: the guide has done its work.
    void finish();
    // "跳过引导" or Escape.
    void skip();
    // Escape skips only once the guide has been on screen a moment: the Escapes that
    // hurried through the story and the day's card must not throw it away unseen.
    static constexpr double ESCAPE_AFTER = 1.0;
    bool escape_skips() const { return shown_for_ >= ESCAPE_AFTER; }
    // Gone without being done (the day or the game left): it starts again next time.
    void drop();
    bool active() const { return active_; }
    // The guided heat runs at this pace: the first try at the window has time to look.
    static constexpr double HEAT_PACE = 0.5;
    // A press that was not the one pointed at: the line once more, flashed.
    void say_again();

    // Whether the play screen is open to the player now (nothing lies over it).
    std::function<bool()> can_show;
    // Shortened pulse and flash.
    std::function<bool()> reduce_motion;
    // An ingredient's name for the line.
    std::function<std::string(const std::string&)> ingredient_name;
    // Ended by finishing or skipping: the player has seen it.
    Signal<> ended;

    // What it points at now and what it says, for the tests and the capture run.
    Control* target() const { return target_; }
    const std::string& line() const;
    Button& skip_button() const { return *skip_; }
    // The line flashed because the last press was not the one pointed at.
    bool repeating() const { return repeat_left_ > 0; }
    // The line's box on the logical screen.
    Rect2 callout_rect() const;
    // Between the box and whatever it keeps clear of.
    static constexpr float CALLOUT_GAP = 8;

    void process(double dt) override;

private:
    struct Stop {
        Control* frame_on = nullptr;   // what the frame surrounds
        Button* focus_on = nullptr;    // what Enter, Space and A press
        std::string line;
    };
    Stop _next_stop() const;
    void _show(const Stop& stop);
    void _place(Control& on);
    // Where the line's box goes for the frame around `on`: below, above, left or right of
    // it, else the free room of a panel nearest to it; never over `around`.
    Vec2 _callout_at(const Rect2& frame, const Control& on, const std::vector<Rect2>& around) const;
    // What the box must not cover now: the frame, the basket, the order card and the
    // station, the heat bar, the customer and their bubble.
    std::vector<Rect2> _kept_clear(const Rect2& frame) const;
    void _pulse();
    void _pulse_again();
    void _end(bool seen);

    LobbyPanel& lobby_;
    KitchenPanel& kitchen_;
    Panel* frame_ = nullptr;
    Control* callout_ = nullptr;
    Label* line_ = nullptr;
    Button* skip_ = nullptr;
    // Looked up once: the panels build these with their names and keep them.
    std::vector<const Control*> lobby_kept_;
    std::vector<const Control*> kitchen_kept_;
    const Control* basket_view_ = nullptr;
    // The last placement's inputs, so a guide standing still does not search again.
    Rect2 placed_for_;
    std::vector<Rect2> placed_around_;

    bool active_ = false;
    Control* target_ = nullptr;
    Button* focus_target_ = nullptr;
    Button* last_focus_ = nullptr;
    double repeat_left_ = 0;
    int pulses_left_ = 0;      // pulses still to come before the frame stands still
    double shown_for_ = 0;
};
