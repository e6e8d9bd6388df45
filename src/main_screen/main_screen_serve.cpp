// Serving a dish, the customer's departure, closing the day with its report, the
// settlement's buttons and every save point of the flow.
#include <cmath>

#include "engine/label.h"
#include "engine/platform.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/first_order_guide.h"
#include "main_screen/main_screen.h"
#include "ui/text_format.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/settlement_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/settings.h"

void MainScreen::_on_dish_served(const Record& result) {
    if (mode_ != Mode::PLAY) return;
    // from here on the next arrival may come; nothing else can start one for this slot
    // the window as it was, before the kitchen clears the order
    const auto window = kitchen_.heat_zone;
    const std::string heat = kitchen_.heat_quality;
    const rec::Whole coins_before = services_.state.coins;
    Record payment = day_flow_.serve(result, lobby_.patience_ratio());
    hud_.refresh();
    hud_.pay_in(coins_before, lobby_.to_global(LobbyPanel::PAYMENT_ORIGIN), !services_.settings.reduce_motion, this);
    // what the kitchen found wrong goes out with the money, in red
    const Record& notes = rec::list(result, "notes");
    if (!notes.empty()) payment["notes"] = notes;
    lobby_.show_payment(payment);
    kitchen_.abort_order();
    guide_.finish();

    std::string extra;
    if (rec::flag(payment, "perfect", false)) extra += " 完美出餐！";
    if (rec::flag(payment, "combo_hit", false)) extra += " 金句连击×1.5！";
    // "满意" only for a good dish: otherwise what was wrong, and what it cost where known
    std::vector<std::string> faults = rec::text_list(notes);
    const std::string penalty = rec::text(payment, "note_penalty", "");
    if (!penalty.empty()) faults.push_back(penalty);
    else if (rec::text(payment, "quality", "") == "burnt") faults.push_back("火候过了");
    else if (heat == "ok") faults.push_back("出锅早了，没有火候加成");
    if (day_flow_.dialogue_triggered && !day_flow_.dialogue_correct) faults.push_back("没接住话，没有小费");
    std::string faults_text;
    for (const std::string& f : faults) faults_text += (faults_text.empty() ? "" : "；") + f;
    // the amounts as booked, the figures the status bar adds and the settlement counts
    const rec::Whole total = GameState::booked(rec::whole(payment, "total", 0));
    const rec::Whole tip = GameState::booked(rec::whole(payment, "tip", 0));
    if (faults.empty())
        _set_bottom_hint(text_format("顾客满意：+%d 金币（小费 %d）%s", {total, tip, extra}));
    else
        _set_bottom_hint(text_format("顾客不太满意（%s）：+%d 金币（小费 %d）%s", {faults_text, total, tip, extra}));
    if (rec::text(payment, "quality", "") == "burnt" && _first_time("burnt"))
        _set_bottom_hint(text_format("第一次烧糊：出锅时火候条已走过绿区（%d%%–%d%%）。指针在绿区里就按【出锅】。",
                                     {static_cast<rec::Whole>(std::lround(window.first * 100)),
                                      static_cast<rec::Whole>(std::lround(window.second * 100))}));

    // the departure belongs to its day: once the day is closed it brings no one
    _day_wait(1.2, [this] {
        lobby_.leave_customer();
        _day_wait(0.55, [this] { _spawn_next_customer(); });
    });
}

void MainScreen::_end_day() {
    if (mode_ == Mode::SETTLE || mode_ == Mode::UPGRADE) return;
    AudioManager& audio = services_.audio;

    mode_ = Mode::SETTLE;
    save_points_.settle();
    _leave_day();
    _apply_bgm();
    audio.stop_ambience();
    audio.stop_loop("sizzle");
    audio.play("closing");

    guide_.drop();
    lobby_.reset_lobby();
    kitchen_.abort_order();
    day_flow_.close_day();
    hud_.closed_day_target = services_.state.today_target();
    hud_.refresh();
    // the disk's syncs and the trim would hold up the settlement's first frame: both run
    // on the save's own thread, the trim after the write (the day's customers, texts and
    // pictures are gone: their pages go back too)
    saves_.write_behind(saves_.boundary_doc(), true, release_memory);

    _clear_overlay();
    const Record& report = day_flow_.last_report;
    if (rec::flag(report, "can_upgrade", false) && !rec::flag(report, "endless", false))
        _set_bottom_hint("打烊了。升级条件已满足：点「升级店铺 ▶」开张新店面！");
    else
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
    save_points_.next_day();
    saves_.save_now();
    _start_day();
}

void MainScreen::_refresh_settlement() {
    if (rec::is_empty(day_flow_.last_report)) return;
    day_flow_.refresh_report();
    _clear_overlay();
    _show_settlement(day_flow_.last_report);
}
