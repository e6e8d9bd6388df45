// The overlays opened over a running day or the settlement (shop, pause, help, debug),
// suspending and resuming the day around them, the pause's settings and save reset,
// and the keys.
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/debug_panel.h"
#include "screens/help_screen.h"
#include "screens/pause_screen.h"
#include "screens/shop_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"

void MainScreen::_suspend_day() {
    _patience_paused = lobby.patience_running;
    lobby.patience_running = false;
    kitchen.paused = true;
}

void MainScreen::_resume_play() {
    if (services_.state.sfx_on) {
        services_.audio.start_ambience();
        // quieter than the kitchen's own start, so the return is not a jolt
        if (kitchen.step == KitchenPanel::Step::HEAT) services_.audio.play_loop("sizzle", -9.0);
    }
    _resume_tick();
}

void MainScreen::_resume_tick() {
    if (mode == Mode::PLAY && _pending_end_day) {
        _pending_end_day = false;
        _end_day();
    }
}

// ---------------------------------------------------------------- shop

void MainScreen::_open_shop() {
    if (shop_screen || !_is_open_over_day()) return;
    _prev_mode = mode;
    if (mode == Mode::PLAY) {
        _suspend_day();
        services_.audio.stop_loop("sizzle");
        services_.audio.stop_ambience();
    }
    mode = Mode::SHOP;
    _apply_bgm();
    _clear_overlay();
    shop_screen = &overlay.add_child<ShopScreen>(services_);
    shop_screen->closed.connect(life(), [this] { _close_shop(); });
}

void MainScreen::_close_shop() {
    if (mode != Mode::SHOP) return;
    if (shop_screen) shop_screen->queue_free();
    shop_screen = nullptr;

    if (_prev_mode == Mode::PLAY) {
        mode = Mode::PLAY;
        _apply_bgm();
        lobby.apply_stage_background();
        lobby.refresh_staff();
        lobby.patience_running = _patience_paused;
        kitchen.paused = false;
        hud.refresh();
        _resume_play();
        return;
    }
    mode = Mode::SETTLE;
    _apply_bgm();
    lobby.apply_stage_background();
    lobby.refresh_staff();
    hud.refresh();
    _refresh_settlement();
}

// ---------------------------------------------------------------- pause

void MainScreen::_open_pause() {
    if (mode == Mode::PAUSE || !_is_open_over_day()) return;
    _prev_mode = mode;
    mode = Mode::PAUSE;
    _suspend_day();
    services_.audio.stop_loop("sizzle");
    services_.audio.stop_ambience();

    // over what is shown: at the settlement the report stays beneath
    pause_screen = &overlay.add_child<PauseScreen>(services_);
    auto guard = life();
    pause_screen->resume_requested.connect(guard, [this] { _close_pause(); });
    pause_screen->back_to_title_requested.connect(guard, [this] { _on_back_to_title(); });
    pause_screen->reset_and_title_requested.connect(guard, [this] { _on_reset_and_title(); });
    pause_screen->settings_changed.connect(guard, [this] { _on_settings_changed(); });
}

void MainScreen::_close_pause() {
    if (pause_screen) pause_screen->queue_free();
    pause_screen = nullptr;

    mode = _prev_mode;
    lobby.patience_running = _patience_paused;
    lobby.refresh_staff();
    kitchen.paused = false;
    _apply_bgm();
    if (mode == Mode::PLAY) _resume_play();
}

// ---------------------------------------------------------------- help

void MainScreen::_open_help() {
    if (mode == Mode::PAUSE || !_is_open_over_day()) return;
    _prev_mode = mode;
    mode = Mode::PAUSE;
    _suspend_day();
    services_.audio.stop_loop("sizzle");
    services_.audio.stop_ambience();

    _clear_overlay();
    auto& help = overlay.add_child<HelpScreen>(services_);
    _help_screen = &help;
    help.closed.connect(life(), [this] { _close_help(); });
}

void MainScreen::_close_help() {
    _clear_overlay();
    mode = _prev_mode;
    lobby.patience_running = _patience_paused;
    kitchen.paused = false;
    _apply_bgm();
    if (mode == Mode::PLAY) {
        _resume_play();
        return;
    }
    // opening help took the report off the screen; put it back rather than leave a bare room
    if (mode == Mode::SETTLE) _refresh_settlement();
}

// ---------------------------------------------------------------- the pause's settings

void MainScreen::_on_settings_changed() {
    const GameState& st = services_.state;
    services_.audio.apply_settings();
    if (st.music_on) _apply_bgm();
    else services_.audio.stop_bgm(0.3);
    if (!rec::is_empty(day_start_save)) {
        day_start_save["music_on"] = st.music_on;
        day_start_save["sfx_on"] = st.sfx_on;
        day_start_save["assist"] = st.assist;
    }
}

void MainScreen::_on_reset_and_title() {
    services_.saves.delete_save();
    day_start_save = Record::object();
    day_settled = false;
    _pending_end_day = false;
    services_.state.pending_story = "";
    _show_title();
}

// ---------------------------------------------------------------- debug panel

void MainScreen::_toggle_debug() {
    if (debug_panel) {
        _close_debug();
        return;
    }
    if (!_is_open_over_day()) return;
    _prev_mode = mode;
    mode = Mode::DEBUG;
    _suspend_day();

    debug_panel = &overlay.add_child<DebugPanel>(services_);
    auto guard = life();
    debug_panel->closed.connect(guard, [this] { _close_debug(); });
    debug_panel->changed.connect(guard, [this] { _on_debug_changed(); });
    debug_panel->skip_day_requested.connect(guard, [this] { _on_debug_skip_day(); });
}

void MainScreen::_close_debug() {
    bool from_settlement = _prev_mode == Mode::SETTLE;
    if (debug_panel) debug_panel->queue_free();
    debug_panel = nullptr;

    mode = _prev_mode;
    kitchen.paused = false;
    if (from_settlement) {
        _refresh_settlement();
        return;
    }
    lobby.patience_running = _patience_paused;
    _resume_tick();
}

void MainScreen::_on_debug_changed() { hud.refresh(); }

void MainScreen::_on_debug_skip_day() {
    _close_debug();
    if (mode == Mode::PLAY) _end_day();
}

// ---------------------------------------------------------------- keys

bool MainScreen::unhandled_key(const KeyEvent& ev) {
    if (ev.key == SDLK_ESCAPE) {
        if (ev.repeat) return true;
        switch (mode) {
        case Mode::PAUSE:
            // Escape over help closes help, as its own button would
            if (_help_screen) _close_help();
            else _close_pause();
            break;
        case Mode::DEBUG: _close_debug(); break;
        case Mode::PLAY:
        case Mode::SETTLE: _open_pause(); break;
        default: break;
        }
        return true;
    }
    if (ev.key == SDLK_F2) {
        if (!ev.repeat) _toggle_debug();
        return true;
    }
    return false;
}
