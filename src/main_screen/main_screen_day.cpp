// The day loop: the day start with its card, the day's arrivals, each customer's order
// and line, the reply, the request to cook and the plated dish.
#include <algorithm>

#include "engine/label.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "game/staff_roles.h"
#include "main_screen/main_screen.h"
#include "ui/text_format.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/day_event_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"

void MainScreen::_start_day() {
    GameState& st = services_.state;
    // a new day begins here, also when chapters are owed first: leaving during them must
    // not write the opening of the day before
    save_points_.start_day();
    _leave_day();
    if (story_.catch_up()) return;

    hud_.show();
    _clear_overlay();
    st.reset_day_stats();
    save_points_.next_day();
    save_points_.start_day();
    _pending_end_day = false;
    hud_.closed_day_target.reset();
    hud_.refresh();
    lobby_.reset_lobby();
    lobby_.apply_stage_background();
    lobby_.refresh_staff();
    kitchen_.abort_order();
    kitchen_.set_paused(false);
    lobby_.hold_patience(false);
    st.combo = 0;
    st.perfect_streak = 0;

    Record card;
    if (st.day == 1 && !st.endless) {
        const Record& taunt = services_.data.rival_taunt(st.level);
        if (!rec::is_empty(taunt)) {
            st.set_day_event(Record::object());
            mode_ = Mode::EVENT;
            hud_.refresh();
            _apply_bgm();
            _set_bottom_hint(_first_time("taunt") ? "第一次碰上满嘴香：每到新店面他都来挑衅一回，看完照常开门营业。"
                                                  : "开门第一天，隔壁满嘴香就来砸场子了。");
            card = DayFlow::taunt_card(taunt);
        }
    } else {
        Record ev = save_points_.take_resumed_card();
        const bool drawn = rec::is_empty(ev);
        if (drawn) ev = st.pick_day_event();
        st.set_day_event(ev);
        // a kill while the card is shown must not let the next start roll another one
        if (drawn && !rec::is_empty(ev)) saves_.write_behind(save_points_.at_card(), false);
        if (!rec::is_empty(ev)) {
            mode_ = Mode::EVENT;
            hud_.refresh();
            _apply_bgm();
            const std::string title = rec::text(ev, "title", "");
            _set_bottom_hint(_first_time("event")
                                 ? text_format("第一张事件卡「%s」：每天开门前抽一张，它改变的客流、小费或成本只算今天。", {title})
                                 : text_format("今日事件：%s（影响已计入今天的客流/小费/成本）", {title}));
            card = std::move(ev);
        }
    }

    if (rec::is_empty(card)) {
        st.set_day_event(Record::object());
        _begin_day();
        return;
    }
    _show_day_card(card);
}

void MainScreen::_show_day_card(const Record& card) {
    auto screen = std::make_unique<DayEventScreen>(services_);
    screen->setup(card);
    screen->start_pressed.connect(life(), [this] { _begin_day(); });
    overlays_.show(std::move(screen));
}

void MainScreen::_begin_day() {
    GameState& st = services_.state;
    mode_ = Mode::PLAY;
    _apply_bgm();
    services_.audio.start_ambience();

    // the room, the kitchen and the day's counts were reset when the day started
    _clear_overlay();
    day_flow_.begin_day();
    hud_.refresh();

    std::string title = rec::text(st.day_event, "title", "");
    std::string prefix = title.empty() ? "" : text_format("【%s】", {title});
    _set_bottom_hint(text_format("%s第 %d 天开张！今天有 %d 位顾客。目标：升到 Lv.%d",
                                 {prefix, st.day, day_flow_.day_sequence.size(), std::min<rec::Whole>(st.level + 1, 10)}));

    const Record& opening = save_points_.open_day();
    // written on the save's own thread, so the opening frame waits for no disk; a failed
    // write is told as soon as it is known
    saves_.write_behind(opening, true);
    _day_wait(0.5, [this] { _spawn_next_customer(); });
}

void MainScreen::_spawn_next_customer() {
    if (day_flow_.has_customer()) return;
    switch (mode_) {
    case Mode::TITLE:
    case Mode::STORY:
    case Mode::SETTLE:
    case Mode::UPGRADE:
    case Mode::EVENT: return;
    case Mode::SHOP:
        if (overlays_.beneath() == Mode::SETTLE) return;
        break;
    case Mode::PLAY:
    case Mode::PAUSE:
    case Mode::DEBUG: break;
    }

    if (day_flow_.day_sequence.empty()) {
        _end_day();
        return;
    }
    if (day_flow_.day_done()) {
        if (mode_ == Mode::PLAY) _end_day();
        else _pending_end_day = true;
        return;
    }

    day_flow_.next_customer();
    hud_.refresh();
    lobby_.show_customer(day_flow_.current_customer, day_flow_.current_order, day_flow_.current_dialogue);
    kitchen_.order_named = true;
    _maybe_start_guide();

    if (day_flow_.dialogue_triggered) {
        _set_bottom_hint("顾客开口了：3 选 1，挑最「灼语」的那句接住，小费更高。");
    } else {
        std::string note = rec::text(day_flow_.current_order, "note", "");
        _set_bottom_hint(text_format("顾客点单：%s%s。点「开始做菜」。",
                                     {rec::text(day_flow_.current_order, "dish_name", ""),
                                      note.empty() ? std::string() : text_format("（%s）", {note})}));
    }
}

void MainScreen::_on_reply_selected(int /*index*/, bool correct) {
    if (mode_ != Mode::PLAY) return;
    day_flow_.dialogue_correct = correct;
    lobby_.show_feedback(rec::text(day_flow_.current_dialogue, correct ? "correct_feedback" : "wrong_feedback", ""), correct);
    _set_bottom_hint(correct ? "接住了！点「开始做菜」。" : "没接住……这单没小费，但订单继续。点「开始做菜」。");
}

void MainScreen::_on_cooking_requested() {
    if (mode_ != Mode::PLAY) return;
    _begin_cooking();
}

void MainScreen::_begin_cooking() {
    Record order = day_flow_.current_order;
    order["note"] = rec::text(day_flow_.current_order, "note", "");
    lobby_.begin_cooking();
    kitchen_.start_order(order);
    _set_bottom_hint(_cooking_hint());
}

std::string MainScreen::_cooking_hint() const {
    const Record* carrier = services_.state.dish_carrier();
    return text_format("做菜：点食材 →（需要切的先切）→ 下锅 → 绿区出锅 → 装盘 → 上菜。做坏了可以【倒掉】重做。%s",
                       {carrier ? text_format("（%s会自动上菜）", {staff_roles::title(*carrier)}) : std::string()});
}

void MainScreen::_on_plated() {
    if (mode_ != Mode::PLAY) return;
    const Record* carrier = services_.state.dish_carrier();
    if (!carrier) {
        _set_bottom_hint("已装盘，点【上菜】端给顾客。");
        return;
    }
    _set_bottom_hint(text_format("%s%s去上菜了……",
                                 {staff_roles::title(*carrier), rec::text(*carrier, "name", "")}));
    lobby_.waiter_trip([this] {
        // the player may have served, thrown the dish away or opened an overlay meanwhile
        if (!kitchen_.is_ready()) {
            // thrown away: she comes back empty-handed and the order is cooked again
            if (mode_ == Mode::PLAY && kitchen_.is_busy()) _set_bottom_hint(_cooking_hint());
            return;
        }
        if (mode_ == Mode::PLAY) kitchen_.press_serve();
        // an overlay holds the day: she takes the dish out again when it closes
    });
}
