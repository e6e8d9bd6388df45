// The pause menu and the only settings page: resume, assist mode, sound effects and
// music switches, the debug panel, a save reset that needs a second press, and save
// and return to the title. Settings are flipped on GameState and the sound service
// here; everything that ends the pause is an event the main screen acts on.
#pragma once

#include "engine/button.h"
#include "engine/control.h"
#include "engine/signal.h"
#include "screens/debug_host.h"
#include "ui/services.h"

class PauseScreen final : public Control {
public:
    explicit PauseScreen(Services& services);

    void _on_resume_pressed();
    void _on_assist_pressed();
    void _on_sfx_pressed();
    void _on_music_pressed();
    // Closes the pause on the host above and opens its debug panel; without a host it
    // only logs.
    void _rvk_open_debug();
    void _on_reset_pressed();
    void _on_back_to_title_pressed();

    // The nearest owner above this screen that can open the debug panel, or nullptr.
    DebugHost* _rvk_debug_owner() const;
    // Setting and reset texts from the current state.
    void _refresh_labels();

    Signal<> resume_requested;
    Signal<> settings_changed;
    Signal<> reset_and_title_requested;
    Signal<> back_to_title_requested;

    // The reset was pressed once on this opening and waits for the confirming press.
    bool _reset_armed = false;

    Button* resume_btn = nullptr;
    Button* assist_btn = nullptr;
    Button* sfx_btn = nullptr;
    Button* music_btn = nullptr;
    Button* debug_btn = nullptr;
    Button* reset_btn = nullptr;
    Button* back_btn = nullptr;

    void enter_tree() override;

private:
    void _build();

    Services& services_;
    bool built_ = false;
};
