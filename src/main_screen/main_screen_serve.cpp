// Serving a dish, the customer's departure, closing the day with its report, the
// settlement's buttons and every save point of the flow.
#include "engine/label.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "ui/text_format.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/settlement_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"

void MainScreen::_on_dish_served(const Record& result) {
    if (mode_ != Mode::PLAY) return;
    // from here on the next arrival may come; nothing else can start one for this slot
    Record payment = day_flow_.serve(result, lobby_.patience_ratio());
    hud_.refresh();
    lobby_.show_payment(payment);
    kitchen_.abort_order();

    std::string extra;
    if (rec::flag(payment, "perfect", false)) extra += " 完美出餐！";
    if (rec::flag(payment, "combo_hit", false)) extra += " 金句连击×1.5！";
    _set_bottom_hint(text_format("顾客满意：+%d 金币（小费 %d）%s",
                                 {rec::whole(payment, "total", 0), rec::whole(payment, "tip", 0), extra}));

    _wait(1.2, [this] {
        lobby_.leave_customer();
        _wait(0.55, [this] { _spawn_next_customer(); });
    });
}

void MainScreen::_end_day() {
    if (mode_ == Mode::SETTLE || mode_ == Mode::UPGRADE) return;
    AudioManager& audio = services_.audio;

    mode_ = Mode::SETTLE;
    day_settled_ = true;
    _apply_bgm();
    audio.stop_ambience();
    audio.stop_loop("sizzle");
    audio.play("closing");

    lobby_.reset_lobby();
    kitchen_.abort_order();
    day_flow_.close_day();
    hud_.refresh();
    _save_boundary();

    _clear_overlay();
    _set_bottom_hint("打烊了。今天的账本在这里，看看离升级还差多少。");
    _show_settlement(day_flow_.last_report);
}

void MainScreen::_show_settlement(const Record& report) {
    auto screen = std::make_unique<SettlementScreen>(services_);
    screen->setup(report);
    auto& settlement = overlays_.show(std::move(screen));
    auto guard = life();
    settlement.next_day_pressed.connect(guard, [this] { _on_next_day(); });
    settlement.upgrade_pressed.connect(guard, [this] { _on_upgrade(); });
    settlement.shop_pressed.connect(guard, [this] { _open_shop(); });
    settlement.back_to_title_pressed.connect(guard, [this] { _on_back_to_title(); });
}

void MainScreen::_on_next_day() {
    GameState& st = services_.state;
    _clear_overlay();
    st.day += 1;
    st.reset_day_stats();
    day_settled_ = false;
    _save_game();
    _start_day();
}

void MainScreen::_refresh_settlement() {
    if (rec::is_empty(day_flow_.last_report)) return;
    day_flow_.refresh_report();
    _clear_overlay();
    _show_settlement(day_flow_.last_report);
}

void MainScreen::_on_back_to_title() {
    _save_quit_safe();
    _show_title();
}

// ---------------------------------------------------------------- save points

void MainScreen::_save_game() {
    if (_no_save) return;
    services_.saves.save_dict(services_.state.to_save_dict());
}

void MainScreen::_save_boundary() {
    if (_no_save) return;
    if (day_settled_ || mode_ == Mode::SETTLE || mode_ == Mode::UPGRADE || mode_ == Mode::SHOP) {
        Record doc = services_.state.to_save_dict();
        doc["day"] = services_.state.day + 1;
        services_.saves.save_dict(doc);
        return;
    }
    _save_game();
}

void MainScreen::_save_quit_safe() {
    if (_no_save || mode_ == Mode::TITLE) return;
    if (day_settled_) {
        _save_boundary();
    } else if (!rec::is_empty(day_start_save_)) {
        // a save never holds a day in progress: leaving mid-day keeps the opening
        services_.saves.save_dict(day_start_save_);
    } else {
        _save_game();
    }
}
