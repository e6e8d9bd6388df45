// The kitchen: the right-hand panel of the play screen, where one order at a time is
// cooked in five steps (choose and cut, heat, plate, serve) and judged into a
// QualityResult. It reports upwards only through `plated` and `served`; money and
// reputation are the main screen's business.
//
// kitchen.cpp         the step machine, the presses and the per-frame heating
// kitchen_quality.cpp judging a served dish
// kitchen_layout.cpp  the fixed layout, the order card, the station picture, patience
// kitchen_basket.cpp  the ingredient basket and its category tabs
// kitchen_actions.cpp the action bar
// kitchen_keys.cpp    the kitchen by keys and the key labels on its buttons
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/control.h"
#include "engine/geometry.h"
#include "engine/signal.h"
#include "game/records.h"

class Bar;
class Button;
class DataManager;
class Grid;
class Label;
class ScrollBox;
class TextureRect;
struct Services;

class KitchenPanel final : public Control {
public:
    enum class Step { IDLE = 0, SELECT = 1, HEAT = 2, PLATE = 3, READY = 4 };

    static constexpr Vec2 PANEL_SIZE{512, 612};
    // The basket's tabs, in this order; "全部" filters nothing.
    static constexpr std::array<std::string_view, 5> ING_CATEGORIES{"全部", "主食", "素菜", "荤菜", "调味"};
    // More ingredients than this in the pool bring the tabs up.
    static constexpr std::size_t TABS_ABOVE = 15;
    // Past this the dish is burnt whatever the window, so the stove stops by itself.
    static constexpr double AUTO_STOP = 1.18;
    // Every action button, whatever its text: six of them and five gaps of 4 fill the row.
    static constexpr Vec2 ACTION_SIZE{78, 44};
    // A refused press's line stands this long, then the step's guide comes back.
    static constexpr double REFUSAL_SECONDS = 2.5;
    // Shown smaller than this (window units per logical px, CSS px in a browser), the
    // actions and the basket grow to what a finger hits: 82 px is 44 CSS px on a phone
    // held sideways; six of them and five gaps of 2 fill a wider row.
    static constexpr float TOUCH_BELOW = 0.7f;
    static constexpr Vec2 TOUCH_ACTION_SIZE{82, 82};
    bool touch_layout() const { return touch_layout_; }

    explicit KitchenPanel(Services& services);
    ~KitchenPanel() override;

    // ---- cooking state ----
    Step step = Step::IDLE;
    Record order = Record::object();   // OrderInfo being cooked
    Record dish = Record::object();    // its DishRecord; empty when the catalogue lacks it
    std::vector<std::string> selected; // in choosing order, no id twice
    rec::Whole cut_needed = 0;
    rec::Whole cut_count = 0;
    double heat_time = 2.0;            // seconds from an empty to a full bar
    double heat_progress = 0.0;        // runs past 1 until the automatic stop
    std::pair<double, double> heat_zone{0.45, 0.75};   // the green window (lower, upper)
    std::string heat_quality;          // "", "perfect", "ok" or "burnt"
    std::string last_quality_text;
    rec::Whole last_discard_cost = 0;  // what the last throw-away charged to the day
    // The customer in front has named the dish, which reaches the kitchen with 开始做菜.
    bool order_named = false;
    double heat_pace = 1.0;            // below 1 while a new player is guided through the heat
    std::string method = "炒";

    // ---- basket ----
    std::string active_category = "全部";
    std::map<std::string, Button*> category_buttons;
    std::map<std::string, Button*> ingredient_buttons;   // the buttons now in the basket

    // ---- events ----
    Signal<> plated;
    Signal<const Record&> served;   // a QualityResult
    Signal<> refused;               // a press the step does not allow (it says why)
    Signal<> discarded;             // what was in the wok was thrown away and charged

    // ---- called by the main screen ----
    void start_order(const Record& new_order);
    void abort_order();
    bool is_busy() const { return step != Step::IDLE; }
    bool is_ready() const { return step == Step::READY; }
    void set_patience(double ratio);
    void refresh_ingredient_pool();

    // Judges a dish; names in the notes come from the catalogue.
    static Record evaluate_quality(const DataManager& data, const std::vector<std::string>& selected_ings,
                                   const Record& dish_data, std::string_view hq, bool cut_done);
    // Cooks the open order perfectly (or as forced) without a sound or an event.
    Record debug_auto_serve(std::string_view force_quality = "");

    void process(double dt) override;

    // How long the kitchen's moments last: the knife and pieces of a cut, one toss of
    // the wok (repeated while it heats), the window's flash, the smoke of a burnt dish.
    static constexpr double CHOP_TIME = 0.25;
    static constexpr double TOSS_TIME = 0.5;
    static constexpr double FLASH_TIME = 0.4;
    static constexpr double SMOKE_TIME = 0.6;

    // ---- what a player's presses and waits do, for callers outside the panel ----
    void press_ingredient(const std::string& ing_id) { _on_ingredient_pressed(ing_id); }
    void press_cut() { _on_cut_pressed(); }
    void press_heat() { _on_heat_pressed(); }
    void press_stop() { _on_stop_pressed(); }
    void press_plate() { _on_plate_pressed(); }
    void press_serve() { _on_serve_pressed(); }
    void press_discard() { _on_discard_pressed(); }
    void press_category(const std::string& cat) { _on_category_pressed(cat); }
    // The stove left on until the bar stands at `progress`, without waiting for it in
    // real time (the screenshot run wants the same picture every run).
    void run_heat_to(double progress) {
        if (step != Step::HEAT) return;
        heat_progress = progress;
        process(0.0);
    }
    // Holds the heat bar where it stands, or lets it run on.
    void set_paused(bool on) { paused_ = on; }
    bool is_paused() const { return paused_; }

    // ---- what the first order's guide points at ----
    Control* heat_bar() const;
    Button* discard_button() const { return discard_button_; }

    // ---- keys: the play screen hands on what it does not use itself ----
    // 1–9, 0, Z X C V B press the basket's items in their order (those the chosen tab
    // shows); Q / E and Page Up / Down switch tabs; Space does the next step; Enter (a
    // controller's A) too, unless the focus ring is shown on a button, which it then
    // presses; Backspace / Delete throw away; the arrows move the ring over the basket.
    // True when the key was used.
    bool key_pressed(const KeyEvent& ev);
    // The action the next-step key presses now (maybe refused, to say why), or null.
    Button* next_step_button() const;
    // The small key labels on the buttons those keys press, named for the device the
    // player used last (none after a touch).
    void set_key_hints(bool on);
    void set_input_device(InputDevice device);

private:
    // ---- presses, behind the press_ names: each checks its own guard ----
    void _on_ingredient_pressed(const std::string& ing_id);
    void _on_cut_pressed();
    void _on_heat_pressed();
    // Judges the heat as it stands at the call. The button calls it the moment it goes
    // down (and so may a key), so however long the press is held costs nothing.
    void _on_stop_pressed();
    void _on_plate_pressed();
    void _on_serve_pressed();
    void _on_discard_pressed();
    void _on_category_pressed(const std::string& cat);


    void _build();

    // kitchen_effects.cpp
    bool _motion() const;
    void _fx_chop();
    void _fx_toss(bool on);
    void _fx_flash_window();
    void _fx_smoke();
    bool tossing_ = false;
    void _reset();
    void _stop_heat();
    // The step's guide, kept to come back after a refusal.
    void _set_status(std::string text);
    // A line that says why a press did nothing, over the guide for a while.
    void _refuse(std::string text);
    void _hide_heat_display();

    void _fill_order_card();
    void _clear_order_card();
    void _show_equipment(std::string_view method_name);

    std::vector<std::string> _pool() const;
    bool _tabs_shown(std::size_t pool_size) const { return pool_size > TABS_ABOVE; }
    void _style_tabs(const std::vector<std::string>& pool);
    void _add_ingredient_button(const Record& ing);
    void _refresh_ingredient_buttons();

    void _update_action_bar();
    void _refresh_key_hints();
    bool _switch_tab(int by);
    bool _move_basket_selection(Key k);
    void _show_basket_selection(std::size_t index);
    void _scroll_into_view(const Button& b);
    std::size_t _first_keyed() const;
    void _explain_refusal(const Button* which);
    void _explain_closed_basket();
    std::string _no_order_yet() const;

    bool _is_selected(std::string_view id) const;
    bool _cuts_outstanding() const { return cut_count < cut_needed; }
    bool _has_dish() const { return !rec::is_empty(dish); }

    Services& services_;
    bool paused_ = false;   // an overlay holds the day: the heat bar stands still

    // widgets, owned by the tree below this panel
    Label* status_ = nullptr;
    Label* heat_hint_ = nullptr;
    Bar* heat_bar_ = nullptr;
    Label* quality_line_ = nullptr;
    Label* notes_line_ = nullptr;      // what the ingredients and cuts cost, shown once judged
    Control* station_ = nullptr;
    TextureRect* chef_ = nullptr;

    TextureRect* dish_icon_ = nullptr;
    Control* dish_placeholder_ = nullptr;
    Label* order_name_ = nullptr;
    Label* order_note_ = nullptr;
    Label* order_needs_ = nullptr;
    Label* order_money_ = nullptr;
    Label* patience_label_ = nullptr;
    Bar* patience_bar_ = nullptr;

    Label* basket_hint_ = nullptr;
    Control* tab_row_ = nullptr;
    ScrollBox* basket_ = nullptr;
    Control* action_bar_ = nullptr;   // an HBox
    bool touch_layout_ = false;
    void _set_touch_layout(bool on);
    void _size_ingredient_button(Button& b) const;
    // where the basket ends: above the row of actions
    float _basket_bottom() const { return touch_layout_ ? 524.0f : 538.0f; }
    Grid* basket_grid_ = nullptr;

    Button* cut_button_ = nullptr;
    Button* heat_button_ = nullptr;
    Button* stop_button_ = nullptr;
    Button* plate_button_ = nullptr;
    Button* serve_button_ = nullptr;
    Button* discard_button_ = nullptr;

    std::string guide_;
    double refusal_left_ = 0.0;

    // A plated dish is thrown away only on a second press of "倒掉".
    bool discard_armed_ = false;

    std::vector<std::string> basket_order_;   // the basket's ids as shown, row by row
    float keyed_scroll_ = 0;                  // the basket's scroll the key labels were put at
    bool key_hints_ = true;
    InputDevice input_device_ = InputDevice::Keyboard;
};
