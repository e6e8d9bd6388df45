// A panel on the right for trying the game quickly: the key figures and the save
// path, and buttons that add coins, reputation and customers served, meet the
// level-up conditions, unlock every dish and jump to the day's settlement. It
// changes GameState directly and reports each change with changed().
#pragma once

#include "engine/button.h"
#include "engine/control.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "ui/services.h"

class DebugPanel final : public Control {
public:
    explicit DebugPanel(Services& services);

    // Rewrites both labels from the current state.
    void refresh();
    // Clicks, raises closed() and removes the panel; once only.
    void close_self();

    // The five state buttons play no sound of their own.
    void _on_add_coins_pressed();
    void _on_add_rep_pressed();
    void _on_add_served_pressed();
    void _on_meet_upgrade_pressed();
    void _on_unlock_all_pressed();
    // close_self(), then skip_day_requested().
    void _on_skip_day_pressed();

    Signal<> changed;
    Signal<> closed;
    Signal<> skip_day_requested;

    Label* info_label = nullptr;
    Label* upgrade_hint = nullptr;

    Button* coins_btn = nullptr;
    Button* rep_btn = nullptr;
    Button* served_btn = nullptr;
    Button* upgrade_btn = nullptr;
    Button* unlock_btn = nullptr;
    Button* skip_btn = nullptr;
    Button* close_btn = nullptr;

    void enter_tree() override;

private:
    void _build();
    void _changed();

    Services& services_;
    bool built_ = false;
};
