// The status bar across the top of the play screen: coins (with what the day's closing
// will still take off), reputation, level and stage, day, today's customers, the reply
// combo, the day's rival event, the hired staff and the way to the next level, with the
// shop, help and settings buttons. It never changes the game:
// it rereads GameState on refresh() and reports its buttons upwards.
#pragma once

#include <optional>

#include "engine/button.h"
#include "engine/control.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "game/records.h"
#include "ui/services.h"
#include "ui/ui_kit.h"

class HudBar final : public Control {
public:
    explicit HudBar(Services& services);

    // Rewrites every label from the current state (a count in progress ends at once).
    void refresh();
    // Set when a day closes, cleared when the next begins: the closed day's target stays
    // on the bar, so a level-up at the settlement does not rewrite the day that is over.
    std::optional<rec::Whole> closed_day_target;
    // The day's costs are booked once it has closed; until then they are still to come.
    bool day_closed() const { return closed_day_target.has_value(); }
    // A payment: coins fly from `from_global` to the coin figure, which counts up from
    // `before` to the coins now; all within PAY_TIME, or at once when not animated. The
    // coins fly in `layer` (drawn over the panels they cross), or in the bar itself.
    void pay_in(rec::Whole before, Vec2 from_global, bool animate, Control* layer = nullptr);
    static constexpr double PAY_TIME = 0.56;
    static constexpr Vec2 COIN_ICON_POS{16, 12};

    // Each plays "click", then raises its event.
    void _on_shop_pressed();
    void _on_help_pressed();
    void _on_settings_pressed();
    void _refresh_needs();

    Signal<> shop_pressed;
    Signal<> help_pressed;
    Signal<> settings_pressed;

    // What the last refresh wrote.
    Label* coin_label = nullptr;
    Label* rep_label = nullptr;
    Label* level_label = nullptr;
    Label* day_label = nullptr;
    Label* customer_label = nullptr;
    Label* combo_label = nullptr;
    Label* event_label = nullptr;
    Label* staff_label = nullptr;
    // Beside the coins while the day runs: what its closing will still take off (the
    // ingredients so far, the rent and the wages), "待结" over the amount; hidden once the
    // day has closed or when nothing is due.
    Label* pending_label = nullptr;
    static constexpr float PENDING_GAP = 5;
    // The way to the next level: coins, reputation and dishes served against the need,
    // the one furthest off in orange, the ones met in green; hidden at the top level.
    // While the day runs, coins and reputation are counted as the closing will leave them.
    Label* need_labels[3] = {nullptr, nullptr, nullptr};
    static constexpr Color NEED_SHORT = UiKit::C_ORANGE;
    static constexpr Color NEED_MET = UiKit::C_GREEN;
    static constexpr Color NEED_OPEN = UiKit::C_TEXT_DIM;

    Button* shop_button = nullptr;
    Button* help_button = nullptr;
    Button* settings_button = nullptr;

private:
    void _build();
    void _refresh_pending();
    // Next to the figure as it reads once any count has landed.
    void _place_pending();
    Label& _add_label(const char* text, int size, Color color, Vec2 pos, Vec2 px_size);
    Button& _add_button(const char* text, int size, Vec2 pos, Vec2 px_size);

    Services& services_;
};
