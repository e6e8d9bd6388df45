/*
 * Shows the shop as a fixed frame with tabs, whose rows are thrown away and rebuilt by _refresh.
 * Opening the screen, switching the tab and buying with a row's button all lead there, and it
 * reads coins, staff and levels afresh from services_.state, so the row callbacks carry ids and
 * not figures. A press goes through _hire or _buy to the game state, which decides, and _answer
 * plays the sound, redraws and shows the reason if it was refused. A refused press goes to _refuse
 * instead. Dish rows arrive in pages, added by process while the player scrolls.
 */
#include "screens/shop_screen.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/box.h"
#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/margin_box.h"
#include "engine/panel.h"
#include "engine/scroll_box.h"
#include "engine/scene_tree.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/staff_roles.h"
#include "ui/audio_manager.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"

namespace {

constexpr Color RULE = Color::hex("#8A6A45");
constexpr Color ROW_BORDER = Color::hex("#5A4530");
constexpr Vec2 PANEL_SIZE{1120, 656};
constexpr const char* IDEOGRAPHIC_SPACE = "\u3000";

struct TabInfo {
    const char* key;
    const char* text;
};
// The key is what tab holds and what the button is named after; the text is only for display. The
// array's length also sets where the notice begins. A new key needs its own branch in _refresh,
// because the last else there shows the dishes.
constexpr TabInfo TABS[] = {{"staff", "员工"}, {"equip", "设备"}, {"decor", "装修"}, {"dishes", "菜品"}};

// The bonus is a fraction and the heating time a factor: 0.15 and 0.85 give "绿区 +15% · 加热 ×0.85".
std::string stove_figures(double zone_bonus, double heat_time_mult) {
    return text_format("绿区 +%.0f%% · 加热 ×%.2f", {zone_bonus * 100, heat_time_mult});
}

// The entry of the stove's level table whose `level` is lv, or none.
const Record& level_entry(const Record& stove, rec::Whole lv) {
    // Compares the level field and not the position, so the table need not be sorted and the first
    // match wins. A level past the end finds nothing, which the callers take to mean fully
    // upgraded. A match is a reference into the record passed in, so that record has to outlive
    // it.
    for (const Record& e : rec::list(stove, "levels"))
        if (e.is_object() && rec::whole(e, "level", 0) == lv) return e;
    return rec::none();
}

}  // namespace

ShopScreen::ShopScreen(Services& services) : services_(services) {}

void ShopScreen::enter_tree() {
    set_full();
    set_mouse_filter(MouseFilter::Stop);
    // The frame has to exist first: notice_label and content_box, used just below, are created in
    // it.
    if (!built_) _build_frame();
    // Each opening starts on the staff tab and without a refusal left over from the last visit.
    tab = "staff";
    notice_label->set_text("");
    _refresh();
}

void ShopScreen::_build_frame() {
    built_ = true;
    add_child(UiKit::dim(0.8f));

    auto& panel = add_child(UiKit::panel(Color::hex("#241A13"), 18, 3, RULE));
    panel.set_name("panel");
    panel.set_fit_children(false);
    UiKit::place(panel, {(1280 - PANEL_SIZE.x) / 2, (720 - PANEL_SIZE.y) / 2}, PANEL_SIZE);

    auto& title = panel.add_child(UiKit::label("店铺 · 把钱花在刀刃上", 32, UiKit::C_GOLD));
    UiKit::place(title, {40, 20}, {600, 48});

    auto& close = panel.add_child(UiKit::button("关闭 ▶", 20, {120, 44}));
    close.set_back_choice(true);
    close.set_name("close");
    UiKit::place(close, {PANEL_SIZE.x - 40 - 120, 22}, {120, 44});
    close.pressed.connect(life(), [this] { _on_close_pressed(); });

    coins_label = &panel.add_child(UiKit::label("", 22, UiKit::C_GOLD_LIGHT));
    coins_label->set_name("coins");
    coins_label->set_h_align(TextAlign::Right);
    coins_label->set_v_align(VAlign::Center);
    // The label covers x 620 to 940, which ends 20 px before the close button at 960.
    UiKit::place(*coins_label, {PANEL_SIZE.x - 40 - 120 - 20 - 320, 22}, {320, 44});

    for (std::size_t i = 0; i < std::size(TABS); ++i) {
        // Copied into a string of its own, which the handler captures by value, as it runs long
        // after this loop.
        const std::string key = TABS[i].key;
        auto& b = panel.add_child(UiKit::button(TABS[i].text, 20, {140, 44}));
        b.set_name("tab:" + key);
        // Buttons of 140 px at steps of 152 leave 12 px between them: x is 40, 192, 344 and 496.
        UiKit::place(b, {40 + 152.0f * static_cast<float>(i), 82}, {140, 44});
        b.pressed.connect(life(), [this, key] { _switch_tab(key); });
        tab_buttons[key] = &b;
    }

    // a refused purchase says why here, until the next press or tab
    notice_label = &panel.add_child(UiKit::label("", 18, UiKit::C_RED));
    notice_label->set_name("notice");
    notice_label->set_h_align(TextAlign::Right);
    notice_label->set_v_align(VAlign::Center);
    // Takes the rest of the tab row: with four tabs it starts at 40 + 608 = 648 and is 1120 - 80 -
    // 608 = 432 px wide, ending at the right margin of 40.
    UiKit::place(*notice_label, {40 + 152.0f * static_cast<float>(std::size(TABS)), 82},
                 {PANEL_SIZE.x - 80 - 152.0f * static_cast<float>(std::size(TABS)), 44});

    auto& rule = panel.add_child<ColorRect>(RULE);
    rule.set_mouse_filter(MouseFilter::Ignore);
    UiKit::place(rule, {40, 138}, {PANEL_SIZE.x - 80, 2});

    scroll_ = &panel.add_child<ScrollBox>();
    scroll_->set_name("scroll");
    // the rows keep 1000 px of the 1020 px area and sit centred in the panel
    UiKit::place(*scroll_, {(PANEL_SIZE.x - 1000) / 2, 154}, {1020, 470});
    auto& holder = scroll_->add_child<MarginBox>(0, 0, 20, 0);
    content_box = &holder.add_child<VBox>();
    content_box->set_name("content");
    content_box->set_separation(10);
}

// A key without a tab button is ignored, as is a call before the frame is built. Choosing the tab
// already shown still redraws it from the top, which for the dishes means from the first page.
void ShopScreen::_switch_tab(const std::string& key) {
    if (!built_ || !tab_buttons.count(key)) return;
    services_.audio.play("click");
    tab = key;
    notice_label->set_text("");
    scroll_->set_scroll(0);
    _refresh();
}

void ShopScreen::_on_close_pressed() {
    services_.audio.play("click");
    closed.emit();
}

// Frees every row before building the new ones, so no pointer to a row's widget may be kept across
// this call. It leaves the notice and the scroll position alone; its callers handle those.
void ShopScreen::_refresh() {
    if (!built_) return;
    coins_label->set_text(text_format("金币 %d", {services_.state.coins}));

    for (auto& [key, b] : tab_buttons) {
        const bool active = key == tab;
        StyleBox look = active ? UiKit::stylebox(Color::hex("#5C4030"), 10, 2, UiKit::C_GOLD)
                               : UiKit::stylebox(Color::hex("#3A2C22"), 10, 2, ROW_BORDER);
        look.set_margins(14, 8, 14, 8);
        b->set_style(ButtonLook::Normal, look);
        b->set_text_color(ButtonLook::Normal, active ? UiKit::C_GOLD_LIGHT : UiKit::C_TEXT_DIM);
        b->set_disabled(false);
    }

    content_box->free_children();
    if (tab == "staff") _staff_rows();
    else if (tab == "equip") _equip_rows();
    else if (tab == "decor") _decor_rows();
    else _dish_rows();
}

// Takes the spec by value because its texts and callbacks are moved into the widgets.
void ShopScreen::_row(RowSpec spec) {
    StyleBox frame = UiKit::stylebox(Color::hex("#2E2118"), 10, 1, ROW_BORDER);
    frame.set_margins(18, 10, 18, 10);
    auto& row = content_box->add_child<Panel>(frame);
    row.set_name("row");
    row.set_custom_minimum_size({1000, 84});

    auto& line = row.add_child<HBox>();
    // What is left of the 1000 px row after 2 × 18 px margins and the two columns: 54 px, which
    // pushes the right column to the edge.
    line.set_separation(1000 - 36 - 690 - 220);

    auto& left = line.add_child<VBox>();
    left.set_custom_minimum_size({690, 0});
    left.set_v_size_flags(SIZE_SHRINK_CENTER);
    left.set_separation(4);
    auto& title = left.add_child(UiKit::label(std::move(spec.title), 21, spec.title_color));
    title.set_name("title");
    auto& desc = left.add_child(UiKit::rich(std::move(spec.desc), 16, UiKit::C_TEXT_DIM));
    desc.set_name("desc");
    // An empty effect adds no label, so the row does not keep a blank line for it.
    if (!spec.effect.empty()) {
        left.add_child(UiKit::label(std::move(spec.effect), 16, UiKit::C_GOLD_LIGHT)).set_name("effect");
    }

    auto& right = line.add_child<VBox>();
    right.set_custom_minimum_size({220, 0});
    right.set_v_size_flags(SIZE_SHRINK_CENTER);
    right.set_separation(4);
    auto& note = right.add_child(UiKit::label(std::move(spec.note), 18, UiKit::C_GOLD));
    note.set_name("note");
    note.set_h_align(TextAlign::Right);
    auto& button = right.add_child(UiKit::button(std::move(spec.button_text), 18, {220, 40}));
    button.set_name("button");
    button.set_disabled(!spec.enabled);
    // Both callbacks are optional. Dish rows set neither, and the row for the current stove level
    // has nothing to buy.
    if (spec.on_press) button.pressed.connect(life(), std::move(spec.on_press));
    // A row that cannot be bought still answers a press: on_refused looks up the reason for the
    // notice.
    if (spec.on_refused) button.press_refused.connect(life(), std::move(spec.on_refused));
}

void ShopScreen::_message(const char* text) {
    content_box->add_child(UiKit::label(text, 18, UiKit::C_TEXT_DIM)).set_name("message");
}

void ShopScreen::_staff_rows() {
    const auto& staff = services_.data.staff_list;
    if (staff.empty()) {
        _message("员工数据还没加载（data/staff.json）");
        return;
    }
    const GameState& state = services_.state;
    const bool full = state.hired_staff.size() >= GameState::MAX_STAFF;
    // full is tested first because the sizes are unsigned: a state with more staff than the limit
    // would otherwise wrap round to a huge number of places left.
    const auto places_left = static_cast<long long>(full ? 0 : GameState::MAX_STAFF - state.hired_staff.size());
    content_box->add_child(UiKit::label(text_format("员工 %d/%d", {static_cast<long long>(state.hired_staff.size()),
                                                                   static_cast<long long>(GameState::MAX_STAFF)}),
                                        18, full ? UiKit::C_GOLD : UiKit::C_TEXT))
        .set_name("places");
    // there is no dismissal, so a newcomer hears it before the first hire
    if (state.hired_staff.empty()) {
        content_box->add_child(UiKit::label(text_format("员工位置只有 %d 个，雇了就不能辞退，想清楚再雇。",
                                                        {static_cast<long long>(GameState::MAX_STAFF)}),
                                            16, UiKit::C_TEXT_DIM))
            .set_name("places_note");
    }
    for (const Record& person : staff) {
        const std::string id = rec::text(person, "id", "");
        const rec::Whole unlock = rec::whole(person, "unlock_level", 1);
        const rec::Whole cost = rec::whole(person, "hire_cost", 0);
        const bool hired = state.has_staff(id);
        const bool reached = state.level >= unlock;
        RowSpec spec;
        spec.title = rec::text(person, "name", id) + "（" + staff_roles::title(person) + "）";
        spec.title_color = hired ? UiKit::C_GREEN : UiKit::C_TEXT;
        spec.desc = rec::text(person, "desc", "");
        spec.effect = staff_roles::effect_line(person);
        spec.note = text_format("%d 金币 · 日薪 %d", {cost, rec::whole(person, "salary", 0)});
        // what a hire leaves: there is no dismissal, so the places left count
        if (!hired) spec.note += text_format(" · 还剩 %d 个员工位置", {places_left});
        // The first reason that applies wins, so someone already hired reads "已雇佣" even when the
        // staff is full. Too few coins is not among the captions: such a row says "雇佣" but is
        // disabled.
        spec.button_text = hired ? "已雇佣" : full ? "员工已满" : reached ? "雇佣" : text_format("需 Lv.%d", {unlock});
        spec.enabled = !hired && !full && reached && state.coins >= cost;
        spec.on_press = [this, id] { _hire(id); };
        // The reason is asked for when the button is pressed and not when the row is drawn, so it
        // reflects the state at that moment. The id is captured by value because person belongs to
        // the loop.
        spec.on_refused = [this, id] { _refuse(services_.state.hire_refusal(id)); };
        _row(std::move(spec));
    }
}

void ShopScreen::_equip_rows() {
    const Record& stove = services_.data.equipment("stove");
    if (rec::is_empty(stove)) {
        _message("设备数据还没加载（data/equipment.json）");
        return;
    }
    const GameState& state = services_.state;
    const rec::Whole lv = state.equipment_level("stove");
    const Record& current = level_entry(stove, lv);
    // Looks for the level number one higher; finding no entry is the only sign that the stove is
    // at its top level.
    const Record& next = level_entry(stove, lv + 1);

    RowSpec now;
    now.title = text_format("灶台 Lv.%d", {lv});
    now.title_color = UiKit::C_TEXT;
    // The current figures come from the game state's own getters, while those of the next level
    // are read from the table entry.
    now.desc = rec::text(current, "desc", "") + IDEOGRAPHIC_SPACE + "（当前：" +
               stove_figures(state.zone_bonus(), state.heat_time_mult()) + "）";
    now.note = "已拥有";
    now.button_text = "当前等级";
    _row(std::move(now));

    RowSpec up;
    if (rec::is_empty(next)) {
        up.title = "灶台已满级";
        up.title_color = UiKit::C_GREEN;
        up.desc = "再也不用担心火候了";
        up.button_text = "已满级";
        up.on_refused = [this] { _refuse(services_.state.buy_refusal("stove")); };
    } else {
        const rec::Whole cost = rec::whole(next, "cost", 0);
        up.title = text_format("升级到灶台 Lv.%d", {rec::whole(next, "level", lv + 1)});
        up.title_color = UiKit::C_TEXT;
        // Where the entry lacks a figure, the defaults 0.0 and 1.0 stand for no change and show as
        // "+0%" and "×1.00".
        up.desc = rec::text(next, "desc", "") + IDEOGRAPHIC_SPACE + "（升级后：" +
                  stove_figures(rec::real(next, "zone_bonus", 0.0), rec::real(next, "heat_time_mult", 1.0)) + "）";
        up.note = text_format("%d 金币", {cost});
        up.button_text = "升级";
        up.enabled = state.coins >= cost;
        up.on_press = [this] { _buy_stove(); };
        up.on_refused = [this] { _refuse(services_.state.buy_refusal("stove")); };
    }
    _row(std::move(up));
}

// Things for the room, bought level by level; each level's effects hold every day.
void ShopScreen::_decor_rows() {
    const GameState& state = services_.state;
    // Stays false when the list is empty and also when it holds only other kinds of equipment;
    // both end in the message below.
    bool any = false;
    for (const Record& item : services_.data.equipment_list) {
        if (rec::text(item, "kind", "") != "decor") continue;
        any = true;
        const std::string id = rec::text(item, "id", "");
        const rec::Whole lv = state.equipment_level(id);
        const Record& levels = rec::list(item, "levels");
        const Record& current = level_entry(item, lv);
        const Record& next = level_entry(item, lv + 1);
        const rec::Whole unlock = rec::whole(item, "unlock_level", 1);
        // Reads this one level against a default DayEffects, so the text describes the item alone
        // and not the sum of everything owned.
        const std::string now = DayEffects::read(rec::object(current, "effects"), DayEffects{}).describe();

        // With four entries in the table the title runs from 0/3 at level 1 to 3/3 at level 4.
        RowSpec spec;
        // the first level is the bare room, so the count starts at nothing bought
        spec.title = text_format("%s（%d/%d）", {rec::text(item, "name", id), lv - 1,
                                               static_cast<long long>(levels.size()) - 1});
        spec.title_color = rec::is_empty(next) ? UiKit::C_GREEN : UiKit::C_TEXT;
        // Describes what the purchase would bring while there is a next level, and what is owned
        // once there is none. The item's own description fills in when the level has none.
        spec.desc = rec::text(rec::is_empty(next) ? current : next, "desc", rec::text(item, "desc", ""));
        if (rec::is_empty(next)) {
            spec.effect = "效果：" + now;
            spec.button_text = "已满级";
            spec.on_refused = [this, id] { _refuse(services_.state.buy_refusal(id)); };
        } else {
            const std::string then = DayEffects::read(rec::object(next, "effects"), DayEffects{}).describe();
            // A level without effects to describe leaves now empty, and then only the effect after
            // buying is shown, not a blank "现在".
            spec.effect = now.empty() ? "添置后：" + then : "现在：" + now + IDEOGRAPHIC_SPACE + "升级后：" + then;
            const rec::Whole cost = rec::whole(next, "cost", 0);
            spec.note = text_format("%d 金币", {cost});
            // The shop level is checked first, so a locked item names the level it needs. After
            // that, level 1 or below means nothing has been bought yet, hence "添置" and not "升级".
            spec.button_text = state.level < unlock ? text_format("需 Lv.%d", {unlock}) : lv <= 1 ? "添置" : "升级";
            spec.enabled = state.level >= unlock && state.coins >= cost;
            spec.on_press = [this, id] { _buy(id); };
            spec.on_refused = [this, id] { _refuse(services_.state.buy_refusal(id)); };
        }
        _row(std::move(spec));
    }
    if (!any) _message("装修数据还没加载（data/equipment.json）");
}

void ShopScreen::_dish_rows() {
    const auto& unlocked = services_.state.unlocked;
    // A hash set spares each dish a search through the whole unlocked list. It is a snapshot that
    // later pages reuse, so a change in what is unlocked shows only after the next _refresh.
    owned_ = std::unordered_set<std::string>(unlocked.begin(), unlocked.end());
    dishes_shown_ = 0;
    _more_dish_rows();
}

// A catalogue of many thousand dishes would take seconds to lay out at once.
void ShopScreen::_more_dish_rows() {
    const auto& dishes = services_.data.dish_list;
    // dishes_shown_ is both the count and the place to carry on from. With 39 dishes and a page of
    // 20, the first call would draw entries 0 to 19 and the second 20 to 38; a further call would
    // draw nothing.
    const std::size_t end = std::min(dishes.size(), dishes_shown_ + DISH_PAGE);
    for (; dishes_shown_ < end; ++dishes_shown_) {
        const Record& dish = dishes[dishes_shown_];
        const std::string id = rec::text(dish, "id", "");
        const bool owned = owned_.count(id) > 0;
        RowSpec spec;
        spec.title = rec::text(dish, "name", id);
        spec.title_color = owned ? UiKit::C_GREEN : UiKit::C_TEXT_DIM;
        // the price as the till books it, the figure the player sees paid
        const rec::Whole price = GameState::booked(rec::whole(dish, "price", 0));
        // Dish rows get no callbacks: this tab only informs, and dishes are unlocked by level, not
        // bought here.
        spec.desc = text_format("%s · 售价 %d · %s", {rec::text(dish, "method", ""), price, rec::text(dish, "desc", "")});
        spec.note = owned ? "已解锁" : text_format("Lv.%d 解锁", {rec::whole(dish, "unlock_level", 1)});
        spec.button_text = owned ? "已解锁" : "未解锁";
        _row(std::move(spec));
    }
}

void ShopScreen::process(double dt) {
    Control::process(dt);
    // Only the dishes tab grows. The count is also compared with the list, so nothing is added
    // once the last dish is drawn. Otherwise each call adds at most one page: with a 470 px view
    // and a max_scroll of 2000, the next page comes when the scroll reaches 1530.
    if (!built_ || tab != "dishes" || dishes_shown_ >= services_.data.dish_list.size()) return;
    // within one view of the end, so the next rows are there before the player gets to them
    if (scroll_->scroll() + scroll_->size().y >= scroll_->max_scroll()) _more_dish_rows();
}

void ShopScreen::_hire(const std::string& id) { _answer(services_.state.hire_staff(id)); }

// The stove takes the same path as the decorations, with a fixed id.
void ShopScreen::_buy_stove() { _buy("stove"); }

void ShopScreen::_buy(const std::string& id) { _answer(services_.state.buy_equipment(id)); }

void ShopScreen::_refuse(const char* reason) {
    // drawn before the state changed, the row may be disabled though it would go through now
    if (!reason) return;
    // Reached only with a real reason; a null one leaves the sound and any earlier notice as they
    // were.
    services_.audio.play("error");
    notice_label->set_text(reason);
}

// Expects the state's result record: ok, and a reason when it was refused. A record without ok
// counts as refused.
void ShopScreen::_answer(const Record& result) {
    const bool ok = rec::flag(result, "ok", false);
    services_.audio.play(ok ? "success" : "error");
    // Redraws after a refusal too, so the rows match the state that caused it. On success the next
    // line also wipes out an older refusal.
    _refresh();
    notice_label->set_text(ok ? "" : rec::text(result, "reason", ""));
}

// Hires the first person in list order who is not on the staff yet, and reports whether that
// worked. A refusal ends the search and later candidates are not tried. It goes straight to the
// game state, without the sound, notice or redraw that _answer gives, so an open page needs a
// _refresh to show the result.
bool ShopScreen::buy_first_available() {
    for (const Record& person : services_.data.staff_list) {
        const std::string id = rec::text(person, "id", "");
        if (services_.state.has_staff(id)) continue;
        return rec::flag(services_.state.hire_staff(id), "ok", false);
    }
    return false;
}
