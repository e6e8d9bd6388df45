// A static page of the game's rules over a dimmed screen. Only "知道了 ▶" closes it:
// it clicks and raises closed(); the main screen removes the page.
#pragma once

#include "engine/button.h"
#include "engine/control.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "ui/services.h"

class HelpScreen final : public Control {
public:
    explicit HelpScreen(Services& services);

    void _on_close_pressed();

    Signal<> closed;

    Button* close_btn = nullptr;
    Label* rules_label = nullptr;

    void enter_tree() override;

private:
    void _build();

    Services& services_;
    bool built_ = false;
};
