// The overlays opened over a running day or the settlement (shop, pause, help, debug),
// holding and resuming the day around them on one path, and the pause's settings and
// save reset.
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "main_screen/first_order_guide.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/debug_panel.h"
#include "screens/help_screen.h"
#include "screens/pause_screen.h"
#include "screens/settlement_screen.h"
#include "screens/shop_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/settings.h"

// ---------------------------------------------------------------- one path in and out

void MainScreen::_open_overlay(OverlayStack::Kind kind, std::unique_ptr<Control> screen) {
    const OverlayStack::Rules& rules = OverlayStack::rules(kind);
    // an overlay over a running day stops the patience countdown and the heat bar
    lobby_.hold_patience(true);
    kitchen_.set_paused(true);
    if (rules.quiets_kitchen) {
        services_.audio.stop_loop("sizzle");
        services_.audio.stop_ambience();
    }
    if (rules.replaces_view) _clear_overlay();
    overlays_.open(kind, mode_, std::move(screen));
    mode_ = rules.mode;
    _apply_bgm();
}

void MainScreen::_close_overlay() {
    const OverlayStack::Kind kind = overlays_.open_kind();
    if (kind == OverlayStack::Kind::NONE) return;
    const OverlayStack::Rules& rules = OverlayStack::rules(kind);
    mode_ = overlays_.close();
    lobby_.hold_patience(false);
    kitchen_.set_paused(false);
    if (rules.redraws_room) lobby_.apply_stage_background();
    if (rules.refreshes_staff) lobby_.refresh_staff();
    if (rules.redraws_room) hud_.refresh();
    _apply_bgm();

    if (mode_ == Mode::PLAY) {
        // her trip ended or was called off behind the overlay: the dish still waits for her
        if (kitchen_.is_ready() && services_.state.has_role("waiter") && !lobby_.waiter_out()) _on_plated();
        if (rules.quiets_kitchen) _resume_play();
        else _resume_tick();
        return;
    }
    if (mode_ == Mode::SETTLE && (kind == OverlayStack::Kind::SHOP || kind == OverlayStack::Kind::DEBUG)) {
        // what was bought or changed at the settlement is kept now, not at the next day
        saves_.save_boundary();
    }
    // the report went away or its numbers may have changed: show it afresh rather than a bare room
    if (mode_ == Mode::SETTLE && rules.back_to_report) _refresh_settlement();
}

void MainScreen::_resume_play() {
    if (services_.audio.loops_enabled) {
        services_.audio.start_ambience();
        // quieter than the kitchen's own start, so the return is not a jolt
        if (kitchen_.step == KitchenPanel::Step::HEAT) services_.audio.play_loop("sizzle", -9.0);
    }
    _resume_tick();
}

void MainScreen::_resume_tick() {
    if (mode_ == Mode::PLAY && _pending_end_day) {
        _pending_end_day = false;
        _end_day();
    }
}

// ---------------------------------------------------------------- shop, pause, help

void MainScreen::_open_shop() {
    if (!_is_open_over_day()) return;
    auto shop = std::make_unique<ShopScreen>(services_);
    shop->closed.connect(life(), [this] { _close_shop(); });
    _open_overlay(OverlayStack::Kind::SHOP, std::move(shop));
}

void MainScreen::_close_shop() {
    if (overlays_.is_open(OverlayStack::Kind::SHOP)) _close_overlay();
}

void MainScreen::_open_pause() {
    if (!_is_open_over_day()) return;
    // over what is shown: at the settlement the report stays beneath
    auto pause = std::make_unique<PauseScreen>(services_);
    auto guard = life();
    pause->resume_requested.connect(guard, [this] { _close_pause(); });
    pause->back_to_title_requested.connect(guard, [this] { _on_pause_back_to_title(); });
    pause->reset_and_title_requested.connect(guard, [this] { _on_reset_and_title(); });
    pause->settings_changed.connect(guard, [this] { _on_settings_changed(); });
    _open_overlay(OverlayStack::Kind::PAUSE, std::move(pause));
}

void MainScreen::_close_pause() {
    if (overlays_.is_open(OverlayStack::Kind::PAUSE)) _close_overlay();
}

void MainScreen::_open_help() {
    if (!_is_open_over_day()) return;
    auto help = std::make_unique<HelpScreen>(services_);
    help->closed.connect(life(), [this] { _close_help(); });
    _open_overlay(OverlayStack::Kind::HELP, std::move(help));
}

void MainScreen::_close_help() {
    if (overlays_.is_open(OverlayStack::Kind::HELP)) _close_overlay();
}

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
    _pending_end_day = false;
    services_.state.pending_story = "";
    _show_title();
}

// ---------------------------------------------------------------- debug panel

void MainScreen::_toggle_debug() {
    if (overlays_.is_open(OverlayStack::Kind::DEBUG)) {
        _close_debug();
        return;
    }
    if (!_is_open_over_day()) return;
    auto panel = std::make_unique<DebugPanel>(services_);
    auto guard = life();
    panel->closed.connect(guard, [this] { _close_debug(); });
    panel->changed.connect(guard, [this] { _on_debug_changed(); });
    panel->skip_day_requested.connect(guard, [this] { _on_debug_skip_day(); });
    _open_overlay(OverlayStack::Kind::DEBUG, std::move(panel));
}

void MainScreen::_close_debug() {
    if (overlays_.is_open(OverlayStack::Kind::DEBUG)) _close_overlay();
}

void MainScreen::_on_debug_changed() { hud_.refresh(); }

void MainScreen::_on_debug_skip_day() {
    _close_debug();
    if (mode_ == Mode::PLAY) _end_day();
}
