// The pause's settings and save reset, and the day's end that waited behind an overlay.
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/settings.h"

// ---------------------------------------------------------------- the pause's settings

void MainScreen::_on_settings_changed() {
    const GameState& st = services_.state;
    _apply_settings();
    set_key_hints(services_.settings.key_hints);
    if (st.music_on) _apply_bgm();
    else services_.audio.stop_bgm(0.3);
    save_points_.keep_switches();
}

void MainScreen::_on_reset_and_title() {
    services_.saves.delete_save();
    title_.save_reset = true;
    save_points_.forget();
    // A day's end still waiting belongs to the deleted game, so it is dropped before the title
    // shows.
    _pending_end_day = false;
    services_.state.pending_story = "";
    _show_title();
}

void MainScreen::_resume_tick() {
    // _spawn_next_customer sets the flag when the arrivals run out while an overlay holds the day.
    // Once play is back the day closes here, with the flag cleared first so it closes once.
    if (mode_ == Mode::PLAY && _pending_end_day) {
        _pending_end_day = false;
        _end_day();
    }
}

void MainScreen::_on_debug_skip_day() {
    if (mode_ == Mode::PLAY) _end_day();
}
