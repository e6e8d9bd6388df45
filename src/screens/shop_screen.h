// Where the coins are spent: staff to hire, the stove to upgrade, things for the room,
// and a read-only list of every dish with its unlock level. Hiring and buying go through GameState, which
// decides and charges; the shop shows the catalogue and the state and redraws after
// every purchase. It raises `closed`; the main screen takes it down.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_set>

#include "engine/control.h"
#include "engine/signal.h"
#include "game/records.h"
#include "ui/services.h"

class Button;
class Label;
class ScrollBox;
class VBox;

class ShopScreen final : public Control {
public:
    explicit ShopScreen(Services& services);

    Signal<> closed;

    // The dish tab builds this many rows at a time, the next page on scrolling to the end.
    static constexpr std::size_t DISH_PAGE = 50;

    std::string tab = "staff";                   // "staff", "equip", "decor" or "dishes"
    std::map<std::string, Button*> tab_buttons;  // by tab key
    Label* coins_label = nullptr;
    Label* notice_label = nullptr;               // why the last purchase was refused, or ""
    VBox* content_box = nullptr;                 // the rows of the active tab

    // Hires the first staff member of the list not hired yet; no sound, no redraw.
    bool buy_first_available();

    // A tab button: "click", then the tab (even the active one) is drawn afresh.
    void _switch_tab(const std::string& key);

    void enter_tree() override;
    // Brings the dish tab's next page once the view reaches the end of what is built.
    void process(double dt) override;

    // What pressing the tab's button does.
    void show_tab(const std::string& key) { _switch_tab(key); }

private:
    // What one row shows; the button is disabled unless `enabled`.
    struct RowSpec {
        std::string title;
        Color title_color;
        std::string desc;
        std::string effect;  // a line under the description, left out when ""
        std::string note;
        std::string button_text;
        bool enabled = false;
        std::function<void()> on_press;
        std::function<void()> on_refused;  // a press while disabled
    };

    void _build_frame();
    void _refresh();
    void _row(RowSpec spec);
    void _message(const char* text);
    void _staff_rows();
    void _equip_rows();
    void _decor_rows();
    void _dish_rows();
    void _more_dish_rows();
    void _hire(const std::string& id);
    void _buy_stove();
    void _buy(const std::string& id);
    // Sounds and redraws after a purchase; a refusal shows its reason.
    void _answer(const Record& result);
    // A disabled purchase pressed: "error" and why, nothing bought.
    void _refuse(const char* reason);
    void _on_close_pressed();

    Services& services_;
    ScrollBox* scroll_ = nullptr;
    bool built_ = false;
    std::size_t dishes_shown_ = 0;
    std::unordered_set<std::string> owned_;  // the unlocked ids, for the dish tab
};
