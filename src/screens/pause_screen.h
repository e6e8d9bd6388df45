// The pause menu and the only settings page: resume, the three volumes as sliders
// (music, effects, ambience), assist mode, fullscreen and key hints, the debug panel,
// a save reset that needs a second press, and save and return to the title. Settings
// change the player's settings file (written when a value settles, and when the page
// closes) and take effect at once; everything that ends the pause is an event the main
// screen acts on.
#pragma once

#include "engine/button.h"
#include "engine/control.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "engine/slider.h"
#include "screens/debug_host.h"
#include "ui/services.h"

class PauseScreen final : public Control {
public:
    explicit PauseScreen(Services& services);

    void _on_resume_pressed();
    void _on_music_changed(int volume);
    void _on_sfx_changed(int volume);
    void _on_ambience_changed(int volume);
    // A slider let go, or stepped by a key: the value is kept and a click tells its level.
    void _on_volume_settled();
    void _on_assist_pressed();
    void _on_fullscreen_pressed();
    void _on_key_hints_pressed();
    void _on_reduce_motion_pressed();
    // The first order's guide shows again from the next customer on (pressed again: not).
    void _on_guide_again_pressed();
    // Closes the pause on the host above and opens its debug panel; without a host it
    // only logs.
    void _rvk_open_debug();
    void _on_reset_pressed();
    void _on_back_to_title_pressed();

    // The nearest owner above this screen that can open the debug panel, or nullptr.
    DebugHost* _rvk_debug_owner() const;
    // Setting and reset texts from the current settings.
    void _refresh_labels();

    Signal<> resume_requested;
    Signal<> settings_changed;
    Signal<> reset_and_title_requested;
    Signal<> back_to_title_requested;

    // The reset was pressed once on this opening and waits for the confirming press.
    bool _reset_armed = false;

    Button* resume_btn = nullptr;
    Slider* music_slider = nullptr;
    Slider* sfx_slider = nullptr;
    Slider* ambience_slider = nullptr;
    Button* assist_btn = nullptr;
    Button* fullscreen_btn = nullptr;
    Button* key_hints_btn = nullptr;
    Button* reduce_motion_btn = nullptr;
    Button* guide_again_btn = nullptr;
    Button* debug_btn = nullptr;
    Button* reset_btn = nullptr;
    Button* back_btn = nullptr;
    // Shown while the last write of the settings failed.
    Label* save_error_label = nullptr;

    void enter_tree() override;
    void exit_tree() override;

private:
    void _build();
    // The settings changed: onto the game state and the sound now, then the event.
    void _changed();
    void _save_settings();

    Services& services_;
    bool built_ = false;
    bool unsaved_ = false;   // a slider moved since the settings were last written
};
