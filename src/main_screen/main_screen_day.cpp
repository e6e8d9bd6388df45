// The day loop: the day start with its card, the day's arrivals, each customer's order
// and line, the reply, the request to cook and the plated dish.
#include <algorithm>
#include <array>

#include "engine/label.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "main_screen/main_screen.h"
#include "main_screen/text_format.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/day_event_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"

namespace {

bool is_one_of(std::string_view id, std::initializer_list<std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void MainScreen::_start_day() {
    GameState& st = services_.state;
    if (!_catchup_running) {
        std::vector<std::string> missing = st.missing_chapters();
        if (!missing.empty()) {
            _catchup_queue = std::move(missing);
            _catchup_running = true;
            _play_next_catchup();
            return;
        }
    }

    hud.show();
    _clear_overlay();
    st.reset_day_stats();
    day_settled = false;
    day_start_save = Record::object();
    _pending_end_day = false;
    hud.refresh();
    lobby.reset_lobby();
    lobby.apply_stage_background();
    lobby.refresh_staff();
    kitchen.abort_order();
    kitchen.paused = false;
    st.combo = 0;
    st.perfect_streak = 0;

    Record card;
    if (st.day == 1 && !st.endless) {
        const Record& taunt = services_.data.rival_taunt(st.level);
        if (!rec::is_empty(taunt)) {
            st.set_day_event(Record::object());
            mode = Mode::EVENT;
            hud.refresh();
            _apply_bgm();
            _set_bottom_hint("开门第一天，隔壁满嘴香就来砸场子了。");
            card = {{"id", "taunt_lv1"},
                    {"title", rec::text(taunt, "event_title", "满嘴香上门挑衅")},
                    {"text", rec::text(taunt, "event_text", "")},
                    {"effects", Record::object()}};
        }
    } else {
        Record ev = st.pick_day_event();
        st.set_day_event(ev);
        if (!rec::is_empty(ev)) {
            mode = Mode::EVENT;
            hud.refresh();
            _apply_bgm();
            _set_bottom_hint(text_format("今日事件：%s（影响已计入今天的客流/小费/成本）", {rec::text(ev, "title", "")}));
            card = std::move(ev);
        }
    }

    if (rec::is_empty(card)) {
        st.set_day_event(Record::object());
        _begin_day();
        return;
    }
    auto screen = std::make_unique<DayEventScreen>(services_);
    screen->setup(card);
    event_screen = &overlay.add_child(std::move(screen));
    event_screen->start_pressed.connect(life(), [this] { _begin_day(); });
}

void MainScreen::_begin_day() {
    GameState& st = services_.state;
    mode = Mode::PLAY;
    _apply_bgm();
    services_.audio.start_ambience();

    _clear_overlay();
    st.reset_day_stats();
    _build_day_sequence();

    customer_index = 0;
    missed_dialogue_streak = 0;
    current_customer = Record::object();
    current_order = Record::object();
    current_dialogue = Record::object();
    current_customer_id.clear();
    dialogue_triggered = false;
    dialogue_correct = false;

    hud.refresh();
    lobby.reset_lobby();
    kitchen.abort_order();
    kitchen.paused = false;
    st.combo = 0;
    st.perfect_streak = 0;

    std::string title = rec::text(st.day_event, "title", "");
    std::string prefix = title.empty() ? "" : text_format("【%s】", {title});
    _set_bottom_hint(text_format("%s第 %d 天开张！今天有 %d 位顾客。目标：升到 Lv.%d",
                                 {prefix, st.day, day_sequence.size(), std::min<rec::Whole>(st.level + 1, 10)}));

    day_start_save = st.to_save_dict();
    _save_game();
    _wait(0.5, [this] { _spawn_next_customer(); });
}

void MainScreen::_build_day_sequence() {
    GameState& st = services_.state;
    day_sequence.clear();
    rec::Whole n = st.today_target();

    Pool pool;
    for (const Record& c : services_.data.customer_list) {
        std::string id = rec::text(c, "id", "");
        if (id.empty() || id == "linxiaoman" || rec::whole(c, "min_level", 1) > st.level) continue;
        pool.emplace_back(std::move(id), rec::whole(c, "spawn_weight", 1));
    }
    if (pool.empty()) pool.emplace_back("regular", 1);

    for (rec::Whole i = 0; i < n; ++i) {
        std::string id = _weighted_pick(pool);
        // the very first customer of a game is a plain regular, so the tutorial day is gentle
        if (st.served_total == 0 && st.day == 1 && i == 0) id = "regular";
        day_sequence.push_back(std::move(id));
    }

    if ((st.level < 4 || st.endless) && !day_sequence.empty()) {
        if (st.day == 1 || st.rng.randf() < 0.6) day_sequence.back() = "linxiaoman";
    }
}

std::string MainScreen::_weighted_pick(const Pool& pool) {
    if (pool.empty()) return "regular";
    auto id_of = [](const std::string& id) { return id.empty() ? std::string("regular") : id; };
    rec::Whole total = 0;
    for (const auto& entry : pool) total += entry.second;
    if (total <= 0) return id_of(pool.front().first);

    rec::Whole roll = services_.state.rng.randi_range(1, total);
    rec::Whole running = 0;
    for (const auto& [id, weight] : pool) {
        running += weight;
        if (roll <= running) return id_of(id);
    }
    return id_of(pool.back().first);
}

void MainScreen::_spawn_next_customer() {
    GameState& st = services_.state;
    if (!rec::is_empty(current_customer)) return;
    switch (mode) {
    case Mode::TITLE:
    case Mode::STORY:
    case Mode::SETTLE:
    case Mode::UPGRADE:
    case Mode::EVENT: return;
    case Mode::SHOP:
        if (_prev_mode == Mode::SETTLE) return;
        break;
    case Mode::PLAY:
    case Mode::PAUSE:
    case Mode::DEBUG: break;
    }

    if (day_sequence.empty()) {
        _end_day();
        return;
    }
    if (customer_index >= day_sequence.size() || st.served_today >= st.today_target()) {
        if (mode == Mode::PLAY) _end_day();
        else _pending_end_day = true;
        return;
    }

    current_customer_id = day_sequence[customer_index];
    ++customer_index;
    current_customer = services_.data.customer(current_customer_id);
    if (rec::is_empty(current_customer)) {
        current_customer_id = "regular";
        current_customer = services_.data.customer("regular");
    }

    current_order = _make_order(current_customer_id, current_customer);
    current_dialogue = _pick_dialogue(current_customer_id);
    dialogue_triggered = !rec::is_empty(current_dialogue);
    dialogue_correct = false;

    hud.refresh();
    lobby.show_customer(current_customer, current_order, current_dialogue);

    if (dialogue_triggered) {
        _set_bottom_hint("顾客开口了：3 选 1，挑最「灼语」的那句接住，小费更高。");
    } else {
        std::string note = rec::text(current_order, "note", "");
        _set_bottom_hint(text_format("顾客点单：%s%s。点「开始做菜」。",
                                     {rec::text(current_order, "dish_name", ""),
                                      note.empty() ? std::string() : text_format("（%s）", {note})}));
    }
}

Record MainScreen::_make_order(const std::string& customer_id, const Record& cust) {
    GameState& st = services_.state;
    const DataManager& data = services_.data;

    std::string dish_id;
    std::string fixed = rec::text(cust, "fixed_dish", "");
    if (!fixed.empty() && data.has_dish(fixed)) {
        dish_id = fixed;
    } else {
        std::vector<std::string> pool;
        for (const std::string& id : rec::text_list(rec::list(cust, "dish_pool"))) {
            if (std::find(st.unlocked.begin(), st.unlocked.end(), id) != st.unlocked.end()) pool.push_back(id);
        }
        if (pool.empty()) pool = st.unlocked;
        if (pool.empty()) pool.push_back("egg_rice");
        auto last = static_cast<std::int64_t>(pool.size()) - 1;
        dish_id = pool[static_cast<std::size_t>(st.rng.randi_range(0, last))];
    }

    const Record& dish = data.dish(dish_id);
    std::string note;
    if (rec::text(cust, "special", "") == "no_scallion") note = "不要葱";
    else note = rec::text(cust, "note", "");

    return {{"dish_id", dish_id},
            {"dish_name", data.dish_name(dish_id)},
            {"dish", dish},
            {"note", note},
            {"customer_id", customer_id}};
}

Record MainScreen::_pick_dialogue(const std::string& customer_id) {
    GameState& st = services_.state;
    const DataManager& data = services_.data;

    bool must = is_one_of(customer_id, {"linxiaoman", "blogger", "mystery"});
    bool forced = st.served_total == 0 || must || missed_dialogue_streak >= 2;
    bool wanted = forced || st.rng.randf() < 0.75;
    if (!wanted) {
        ++missed_dialogue_streak;
        return Record::object();
    }

    std::vector<std::string> recent_groups;
    for (const std::string& rid : st.recent_dialogues) {
        std::string group = rec::text(data.dialogue(rid), "cooldown_group", "");
        if (!group.empty() && std::find(recent_groups.begin(), recent_groups.end(), group) == recent_groups.end())
            recent_groups.push_back(std::move(group));
    }

    std::vector<const Record*> candidates = data.dialogue_candidates(customer_id, st.recent_dialogues);
    std::vector<const Record*> fresh;
    for (const Record* c : candidates) {
        std::string group = rec::text(*c, "cooldown_group", "");
        if (group.empty() || std::find(recent_groups.begin(), recent_groups.end(), group) == recent_groups.end())
            fresh.push_back(c);
    }
    // the group rule yields when it would leave nothing to say
    if (fresh.empty()) fresh = candidates;
    if (fresh.empty()) {
        ++missed_dialogue_streak;
        return Record::object();
    }

    auto weight_of = [](const Record& c) { return std::max<rec::Whole>(rec::whole(c, "weight", 10), 1); };
    rec::Whole total = 0;
    for (const Record* c : fresh) total += weight_of(*c);
    rec::Whole roll = st.rng.randi_range(1, total);
    const Record* chosen = fresh.back();
    rec::Whole running = 0;
    for (const Record* c : fresh) {
        running += weight_of(*c);
        if (roll <= running) {
            chosen = c;
            break;
        }
    }
    st.remember_dialogue(rec::text(*chosen, "id", ""));
    missed_dialogue_streak = 0;
    return *chosen;
}

void MainScreen::_on_reply_selected(int /*index*/, bool correct) {
    if (mode != Mode::PLAY) return;
    dialogue_correct = correct;
    lobby.show_feedback(rec::text(current_dialogue, correct ? "correct_feedback" : "wrong_feedback", ""), correct);
    _set_bottom_hint(correct ? "接住了！点「开始做菜」。" : "没接住……这单没小费，但订单继续。点「开始做菜」。");
}

void MainScreen::_on_cooking_requested() {
    if (mode != Mode::PLAY) return;
    _begin_cooking();
}

void MainScreen::_begin_cooking() {
    Record order = current_order;
    order["note"] = rec::text(current_order, "note", "");
    lobby.begin_cooking();
    kitchen.start_order(order);
    _set_bottom_hint(_cooking_hint());
}

std::string MainScreen::_cooking_hint() const {
    return text_format("做菜：点食材 →（需要切的先切）→ 下锅 → 绿区出锅 → 装盘 → 上菜。做坏了可以【倒掉】重做。%s",
                       {services_.state.has_role("waiter") ? "（服务员会自动上菜）" : ""});
}

void MainScreen::_on_plated() {
    if (mode != Mode::PLAY) return;
    if (!services_.state.has_role("waiter")) {
        _set_bottom_hint("已装盘，点【上菜】端给顾客。");
        return;
    }
    _set_bottom_hint("服务员小陈去上菜了……");
    lobby.waiter_trip([this] {
        // the player may have served, thrown the dish away or opened an overlay meanwhile
        if (!kitchen.is_ready()) {
            // thrown away: she comes back empty-handed and the order is cooked again
            if (mode == Mode::PLAY && kitchen.is_busy()) _set_bottom_hint(_cooking_hint());
            return;
        }
        if (mode == Mode::PLAY) kitchen._on_serve_pressed();
        // an overlay held the day: she came back with the dish, which is the player's to serve now
        else _set_bottom_hint("已装盘，点【上菜】端给顾客。");
    });
}
