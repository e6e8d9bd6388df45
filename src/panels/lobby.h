// The dining room, left of the kitchen. It stages one customer at a time: entrance,
// speech bubble with the order or a line and its replies, the patience clock while
// the dish is cooked, the floating payment and the departure (lobby.cpp,
// lobby_customer.cpp; its keys in lobby_keys.cpp). Around that stand the stage
// background, the two tables and the hired waiter, who carries plated dishes out
// (lobby_stage.cpp, lobby_staff.cpp).
//
// It only raises reply_selected and cooking_requested; everything else it does is
// asked for by the main screen.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/box.h"
#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/control.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/signal.h"
#include "engine/texture_rect.h"
#include "engine/timer.h"
#include "game/records.h"
#include "ui/bar.h"
#include "ui/services.h"

class Image;

class LobbyPanel final : public Control {
public:
    static constexpr Vec2 PANEL_SIZE{768, 612};
    static constexpr Vec2 BUBBLE_POS{20, 14};
    static constexpr Vec2 BUBBLE_SIZE{520, 392};
    static constexpr Vec2 CUSTOMER_POS{528, 238};
    static constexpr Vec2 CUSTOMER_SIZE{240, 240};
    // Where the payment's floating amounts start, over the (then hidden) bubble.
    static constexpr Vec2 PAYMENT_ORIGIN{250, 300};
    // The waiter and her name stand below the bubble, so an open bubble covers neither
    // and her name never reads as part of a reply; her 60 px picture at three times.
    static constexpr Vec2 WAITER_POS{-4, 430};
    static constexpr Vec2 WAITER_SIZE{180, 180};
    static constexpr Vec2 WAITER_NAME_POS{-4, 410};
    // The waiter stops a little left of and below the customer.
    static constexpr Vec2 WAITER_TARGET{CUSTOMER_POS.x - 30, CUSTOMER_POS.y + 60};
    static constexpr double WALK_TIME = 0.4;
    // The served dish on the main table, in front of the customer, its 36 px icon at twice.
    static constexpr Vec2 TABLE_DISH_POS{596, 430};
    static constexpr Vec2 TABLE_DISH_SIZE{72, 72};
    // After the payment's pulse the customer takes two bites, leaning to the dish, well
    // inside the wait before the departure.
    static constexpr double PULSE_TIME = 0.24;
    static constexpr double BITE_TIME = 0.25;
    static constexpr int BITES = 2;
    static constexpr double EAT_TIME = BITE_TIME * BITES;
    static constexpr float BITE_DIP = 10;

    explicit LobbyPanel(Services& services);

    // ---- events ----
    Signal<int, bool> reply_selected;   // position of the chosen reply, whether it was right
    Signal<> cooking_requested;         // "开始做菜 ▶" was pressed

    // ---- the customer ----
    void show_customer(const Record& customer, const Record& order, const Record& dialogue);
    void show_feedback(const std::string& text, bool correct);
    void begin_cooking();
    // 0 when patience_max <= 0, else patience_left / patience_max within 0..1.
    double patience_ratio() const;
    // Puts the served dish on the table; the customer eats it (EAT_TIME) and leave_customer
    // clears it.
    void show_payment(const Record& payment);
    void leave_customer();
    bool dish_on_table() const { return table_dish_->visible(); }
    void reset_lobby();

    // ---- stage and staff ----
    void apply_stage_background();
    void refresh_staff();
    // Walks the waiter to the customer and back, then calls on_done (about 0.94 s);
    // without a visible waiter on_done runs at once. Never runs once the panel is gone.
    void waiter_trip(std::function<void()> on_done = {});
    // Out with a dish: refresh_staff calls her home and drops the trip unfinished.
    bool waiter_out() const { return trips_out_ > 0; }

    void process(double dt) override;

    // ---- the customer's face ----
    // Calm on arrival, annoyed once patience runs low, pleased by a good dish after a
    // right reply (or none asked), angry when leaving after the patience ran out.
    enum class Mood { Calm, Pleased, Annoyed, Angry };
    static constexpr double ANNOYED_BELOW = 0.3;
    Mood mood() const { return mood_; }
    // "front" or "mood_pleased" and so on: the picture file of a character in a mood.
    static std::string_view mood_picture(Mood m);

    // ---- keys: the play screen hands on what it does not use itself ----
    // 1, 2, 3… press the replies while they are open; Space presses "开始做菜 ▶" while
    // it is offered, and so does Enter unless the focus ring is shown on another button.
    // True when the key was used.
    bool key_pressed(const KeyEvent& ev);
    // The small key labels on the buttons those keys press, named for the device the
    // player used last (none after a touch).
    void set_key_hints(bool on);
    void set_input_device(InputDevice device);

    // ---- what the first order's guide points at ----
    std::vector<Button*> reply_buttons() const { return _reply_buttons(); }
    bool replies_open() const { return !_reply_locked && bubble_->visible() && options_->visible(); }
    Button* action_button() const { return action_; }
    const Control& bubble() const { return *bubble_; }

    // ---- what a player's presses do, for callers outside the panel ----
    void press_reply(int index) { _on_option_pressed(index); }
    void press_action() { _on_action_pressed(); }

    Record current_customer = Record::object();
    Record current_order = Record::object();
    Record current_dialogue = Record::object();   // empty when the customer only orders
    double patience_max = 1.0;
    double patience_left = 0.0;
    bool patience_running = false;
    // An overlay holds the day: the countdown stands still until it is let go.
    void hold_patience(bool on) { patience_held_ = on; }
    // The guide is showing: the clock stands still whatever else switches it.
    bool guide_hold = false;
    bool patience_counting() const { return patience_running && !patience_held_ && !guide_hold; }
    // The stage picture comes from the "backgrounds_v3" art set.
    bool stage_uses_new_bg = false;

private:
    using Frames = std::vector<std::shared_ptr<const Image>>;

    // ---- presses, behind the press_ names: each checks its own guard ----
    void _on_option_pressed(int index);
    void _on_action_pressed();

    void _build_stage_back();
    void _build_customer();
    void _build_bubble();
    void _build_staff();
    Control& _add_table(Control& parent, std::string name, Vec2 pos, Vec2 size);
    void _show_background(const std::string& path);

    void _show_patience();
    // Puts the picture back at rest (place, scale, opacity), ending any animation of it.
    void _settle_picture();
    void _stop_customer_motion();
    void _end_bubble_fade();
    void _put_dish_on_table();
    void _clear_table();
    // Off with the player's "减少动画": what changes is shown at once, nothing moves.
    bool _motion() const;
    void _add_reply_buttons(const Record& options);
    std::vector<Button*> _reply_buttons() const;
    bool _on_screen(const Control& c) const;
    void _refresh_key_hints();
    void _set_clue(std::string text);
    std::string _order_brief(std::string_view head) const;

    // The waiter's steps from one place to another, her name tag with her.
    void _walk_waiter(Vec2 from, Vec2 to, double duration);
    void _place_waiter(Vec2 at);
    const Frames& _walk_textures(const std::string& char_id, const std::string& direction);
    std::shared_ptr<const Image> _front_picture(std::string_view character) const;

    Services& services_;

    // back to front, as they are drawn
    TextureRect* stage_picture_ = nullptr;
    Control* stage_placeholder_ = nullptr;
    Control* corner_table_ = nullptr;
    Control* customer_placeholder_ = nullptr;
    TextureRect* picture_ = nullptr;
    ColorRect* name_backdrop_ = nullptr;
    Label* name_ = nullptr;
    Bar* patience_bar_ = nullptr;
    Control* main_table_ = nullptr;
    TextureRect* table_dish_ = nullptr;
    Panel* bubble_ = nullptr;
    Label* speaker_ = nullptr;
    Label* line_ = nullptr;
    Label* clue_ = nullptr;
    VBox* options_ = nullptr;
    Label* feedback_ = nullptr;
    Label* chosen_ = nullptr;   // the chosen reply, marked right or wrong
    Label* better_ = nullptr;   // after a miss: "更灼语的接法：…"
    Button* action_ = nullptr;
    TextureRect* waiter_ = nullptr;
    Label* waiter_name_ = nullptr;

    void _set_mood(Mood m);

    bool _reply_locked = false;
    Mood mood_ = Mood::Calm;
    bool reply_right_ = true;   // no line asked counts as right
    bool ran_out_ = false;      // the patience reached zero before the dish came
    bool patience_held_ = false;
    int chosen_index_ = -1;
    bool key_hints_ = true;
    InputDevice input_device_ = InputDevice::Keyboard;
    std::vector<TimerHandle> walk_timers_;   // the walk in progress, cancelled by the next one
    std::vector<TimerHandle> trip_timers_;   // the legs of the trips she is on
    int trips_out_ = 0;                      // dishes out with her
    std::map<std::string, Frames> _walk_cache;   // "%s/%s" of character and direction
};
