#include "main_screen/day_overlays.h"

#include "engine/button.h"
#include "game/game_state.h"
#include "main_screen/save_flow.h"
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

void DayOverlays::close_if(OverlayStack::Kind kind) {
    if (overlays_.is_open(kind)) close();
}

bool DayOverlays::open_over_day() const {
    const ScreenMode mode = hooks_.mode();
    return mode == ScreenMode::PLAY || mode == ScreenMode::SETTLE;
}

// ---------------------------------------------------------------- one path in and out

void DayOverlays::open(OverlayStack::Kind kind, std::unique_ptr<Control> screen) {
    const OverlayStack::Rules& rules = OverlayStack::rules(kind);
    // an overlay over a running day stops the patience countdown and the heat bar
    lobby_.hold_patience(true);
    kitchen_.set_paused(true);
    if (rules.quiets_kitchen) {
        services_.audio.stop_loop("sizzle");
        services_.audio.stop_ambience();
    }
    if (rules.replaces_view) overlays_.clear();
    overlays_.open(kind, hooks_.mode(), std::move(screen));
    hooks_.set_mode(rules.mode);
    hooks_.apply_bgm();
}

void DayOverlays::close() {
    const OverlayStack::Kind kind = overlays_.open_kind();
    if (kind == OverlayStack::Kind::NONE) return;
    const OverlayStack::Rules& rules = OverlayStack::rules(kind);
    const ScreenMode mode = overlays_.close();
    hooks_.set_mode(mode);
    lobby_.hold_patience(false);
    kitchen_.set_paused(false);
    if (rules.redraws_room) lobby_.apply_stage_background();
    if (rules.refreshes_staff) lobby_.refresh_staff();
    if (rules.redraws_room) hud_.refresh();
    hooks_.apply_bgm();

    if (mode == ScreenMode::PLAY) {
        // her trip ended or was called off behind the overlay: the dish still waits for her
        if (kitchen_.is_ready() && services_.state.has_role("waiter") && !lobby_.waiter_out()) hooks_.plated();
        if (rules.quiets_kitchen) resume_play();
        else hooks_.resume_tick();
        return;
    }
    if (mode == ScreenMode::SETTLE && (kind == OverlayStack::Kind::SHOP || kind == OverlayStack::Kind::DEBUG)) {
        // what was bought or changed at the settlement is kept now, not at the next day
        saves_.save_boundary();
    }
    // the report went away or its numbers may have changed: show it afresh rather than a bare room
    if (mode == ScreenMode::SETTLE && rules.back_to_report) hooks_.refresh_settlement();
}

void DayOverlays::resume_play() {
    if (services_.audio.loops_enabled) {
        services_.audio.start_ambience();
        // quieter than the kitchen's own start, so the return is not a jolt
        if (kitchen_.step == KitchenPanel::Step::HEAT) services_.audio.play_loop("sizzle", -9.0);
    }
    hooks_.resume_tick();
}

// ---------------------------------------------------------------- shop, pause, help

// A screen whose one press is its own close.
template <class Screen>
void DayOverlays::open_closing(OverlayStack::Kind kind) {
    if (!open_over_day()) return;
    auto screen = std::make_unique<Screen>(services_);
    screen->closed.connect(screen->life(), [this, kind] { close_if(kind); });
    open(kind, std::move(screen));
}

void DayOverlays::open_shop() { open_closing<ShopScreen>(OverlayStack::Kind::SHOP); }

void DayOverlays::close_shop() { close_if(OverlayStack::Kind::SHOP); }

void DayOverlays::open_pause() {
    if (!open_over_day()) return;
    // over what is shown: at the settlement the report stays beneath
    auto pause = std::make_unique<PauseScreen>(services_);
    auto guard = pause->life();
    pause->resume_requested.connect(guard, [this] { close_pause(); });
    pause->back_to_title_requested.connect(guard, [this] { hooks_.pause_back_to_title(); });
    pause->reset_and_title_requested.connect(guard, [this] { hooks_.reset_and_title(); });
    pause->settings_changed.connect(guard, [this] { hooks_.settings_changed(); });
    open(OverlayStack::Kind::PAUSE, std::move(pause));
}

void DayOverlays::close_pause() { close_if(OverlayStack::Kind::PAUSE); }

void DayOverlays::open_help() { open_closing<HelpScreen>(OverlayStack::Kind::HELP); }

void DayOverlays::close_help() { close_if(OverlayStack::Kind::HELP); }

void DayOverlays::toggle_debug() {
    if (overlays_.is_open(OverlayStack::Kind::DEBUG)) {
        close_debug();
        return;
    }
    if (!open_over_day()) return;
    auto panel = std::make_unique<DebugPanel>(services_);
    auto guard = panel->life();
    panel->closed.connect(guard, [this] { close_debug(); });
    panel->changed.connect(guard, [this] { hud_.refresh(); });
    panel->skip_day_requested.connect(guard, [this] {
        close_debug();
        hooks_.skip_day();
    });
    open(OverlayStack::Kind::DEBUG, std::move(panel));
}

void DayOverlays::close_debug() { close_if(OverlayStack::Kind::DEBUG); }

// The help key opens help where its status-bar button belongs, the day and the
// settlement (whose report covers the bar), while no dialog or other screen lies over
// them; it closes help again.
void DayOverlays::toggle_help() {
    if (overlays_.is_open(OverlayStack::Kind::HELP)) {
        close_help();
        return;
    }
    Button* button = hud_.help_button;
    if (!open_over_day() || !button || !button->is_visible_in_tree() || button->disabled()) return;
    for (const auto& child : overlays_.layer().children()) {
        auto* c = dynamic_cast<const Control*>(child.get());
        if (c && c->visible() && !c->is_queued_for_deletion() && !dynamic_cast<const SettlementScreen*>(c)) return;
    }
    button->activate();   // clicks as the button does
}
