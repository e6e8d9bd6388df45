// The kitchen's fixed layout, the order card, the station picture and the patience bar.
#include <cmath>

#include "engine/box.h"
#include "engine/button.h"
#include "engine/scene_tree.h"
#include "engine/grid.h"
#include "engine/label.h"
#include "engine/scroll_box.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "panels/kitchen.h"
#include "panels/kitchen_text.h"
#include "ui/bar.h"
#include "ui/services.h"
#include "ui/ui_kit.h"


namespace {

constexpr Color RULE_COLOR = Color::hex("#8A6A45");
// the kit's red is too dark for small text on the kitchen floor; this one reads at 5.9:1
constexpr Color NOTES_COLOR = Color::hex("#EE7A75");

constexpr const char* CHEF_PICTURE = "assets/sprites/characters/char_chef_front.png";

// Falls back to the wok for 炒, an empty method and any name not listed, so the result is never an
// empty path.
std::string_view station_picture(std::string_view method) {
    if (method == "煮") return "assets/sprites/kitchen/eq_pot.png";
    if (method == "蒸") return "assets/sprites/kitchen/eq_steamer.png";
    if (method == "煎") return "assets/sprites/kitchen/eq_pan.png";
    if (method == "烤") return "assets/sprites/kitchen/eq_grill.png";
    if (method == "调") return "assets/sprites/kitchen/eq_drink.png";
    return "assets/sprites/kitchen/eq_wok.png";
}

// The parent takes over the widget, and the returned reference points at that child. The members
// filled from it in _build are plain pointers that own nothing.
template <class T>
T& put(Control& parent, std::unique_ptr<T> widget, const char* name, Vec2 pos, Vec2 size) {
    T& w = parent.add_child(UiKit::place(std::move(widget), pos, size));
    w.set_name(name);
    return w;
}

}  // namespace

// Has to run before the other methods here, which use the widget pointers it sets without checking
// them.
void KitchenPanel::_build() {
    set_mouse_filter(MouseFilter::Stop);

    auto& bg = add_child<ColorRect>(Color::hex("#2A2019"));
    bg.set_full();
    bg.set_mouse_filter(MouseFilter::Ignore);
    // separates the kitchen from the dining room
    auto& rule = add_child<ColorRect>(RULE_COLOR);
    UiKit::place(rule, {0, 0}, {2, PANEL_SIZE.y});
    rule.set_mouse_filter(MouseFilter::Ignore);

    put(*this, UiKit::label("厨房 · 做出客人点的菜", 22, UiKit::C_GOLD), "title", {12, 4}, {488, 30});

    // ---- order card ----
    auto& card = put(*this, UiKit::panel(UiKit::C_PANEL, 12, 2, RULE_COLOR), "order_card", {10, 34}, {492, 100});
    // The card's children keep the positions given below instead of being fitted to the card.
    card.set_fit_children(false);
    card.set_mouse_filter(MouseFilter::Ignore);
    // The icon and its placeholder share one rectangle. _fill_order_card shows exactly one of them
    // and _clear_order_card hides both.
    dish_icon_ = &put(card, UiKit::tex_rect("", {72, 72}), "dish_icon", {8, 14}, {72, 72});
    dish_placeholder_ =
        &put(card, UiKit::placeholder({72, 72}, Color::hex("#6B4A2F")), "dish_placeholder", {8, 14}, {72, 72});
    // card texts come from the data, so they are cut at the card's columns rather than run over
    order_name_ = &put(card, UiKit::label("", 24, UiKit::C_GOLD_LIGHT), "order_name", {90, 0}, {262, 32});
    order_name_->set_clip_text(true);
    // The second row is split between two labels: the note ends at 90 + 200 = 290 and the money
    // starts at 292.
    order_note_ = &put(card, UiKit::label("", 18, Color::hex("#F2A65A")), "order_note", {90, 32}, {200, 26});
    order_note_->set_clip_text(true);
    // what the dish costs in ingredients today and what it sells for, as the coins book it
    order_money_ = &put(card, UiKit::label("", 16, UiKit::C_GOLD), "order_money", {292, 34}, {190, 22});
    order_money_->set_h_align(TextAlign::Right);
    order_needs_ = &put(card, UiKit::rich("", 15, UiKit::C_TEXT_DIM), "order_needs", {90, 60}, {392, 36});
    // The patience column starts at 358, just clear of the order name, which ends at 90 + 262 =
    // 352.
    patience_label_ = &put(card, UiKit::label("顾客耐心", 14, UiKit::C_TEXT_DIM), "patience_label", {358, 6}, {120, 18});
    patience_bar_ = &put(card, UiKit::bar(UiKit::C_GREEN), "patience_bar", {358, 24}, {120, 10});

    // ---- cooking station ----
    station_ = &put(*this, std::make_unique<Control>(), "station", {14, 144}, {130, 130});
    station_->set_mouse_filter(MouseFilter::Ignore);
    chef_ = &put(*this, UiKit::tex_rect(CHEF_PICTURE, {124, 124}), "chef", {386, 110}, {124, 124});
    chef_->set_nearest(true);
    // A missing picture hides the chef altogether; unlike the dish and the station, there is no
    // placeholder.
    chef_->set_visible(chef_->has_image());

    // ---- status and heat ----
    status_ = &put(*this, UiKit::rich("", 17, UiKit::C_TEXT), "status", {154, 142}, {240, 92});
    heat_hint_ = &put(*this, UiKit::label("火候条（绿区出锅）", 14, UiKit::C_TEXT_DIM), "heat_hint", {154, 232}, {340, 20});
    heat_hint_->hide();
    heat_bar_ = &put(*this, UiKit::bar(UiKit::C_ORANGE, UiKit::C_BG), "heat_bar", {154, 252}, {340, 20});
    // The zone is given as fractions of the bar: on its width of 340 this one runs from 153 to
    // 255.
    heat_bar_->set_zone(0.45f, 0.75f);
    quality_line_ = &put(*this, UiKit::rich("", 18, UiKit::C_TEXT_DIM), "quality_line", {154, 276}, {340, 36});
    quality_line_->hide();
    // above the bar, where the heat hint stood while heating
    notes_line_ = &put(*this, UiKit::label("", 16, NOTES_COLOR), "notes_line", {154, 230}, {340, 22});
    notes_line_->set_clip_text(true);
    // This line and the heat hint both fill the strip that ends at the bar's top edge, y 252, so
    // they would overlap if shown together.
    notes_line_->hide();

    // ---- basket ----
    basket_hint_ = &put(*this, UiKit::label("食材篮（随等级解锁；滚轮或手指上下滑）", 14, UiKit::C_TEXT_DIM), "basket_hint",
                        {12, 306}, {488, 20});
    auto& tabs = put(*this, std::make_unique<HBox>(), "tab_row", {10, 326}, {492, 26});
    tabs.set_separation(4);
    tabs.set_mouse_filter(MouseFilter::Ignore);
    tabs.hide();
    tab_row_ = &tabs;
    for (std::string_view cat : ING_CATEGORIES) {
        // Five tabs of 94 with gaps of 4 take 486 of the row's 492; a sixth would not fit at this
        // width.
        auto& tab = tabs.add_child(UiKit::button(std::string(cat), 13, {94, 26}));
        tab.set_name("tab_" + std::string(cat));
        tab.set_style(ButtonLook::Normal, UiKit::stylebox(Color::hex("#3B2A1E"), 7, 1, Color::hex("#5A4530")));
        tab.set_style(ButtonLook::Hover, UiKit::stylebox(Color::hex("#5C4030"), 7, 1, UiKit::C_GOLD));
        tab.set_style(ButtonLook::Pressed, UiKit::stylebox(Color::hex("#6E4E39"), 7, 1, UiKit::C_GOLD_LIGHT));
        // The handler gets its own string to keep, not a view.
        std::string key(cat);
        tab.pressed.connect([this, key] { _on_category_pressed(key); });
        // The key code looks tabs up with at() for every entry of ING_CATEGORIES, which throws on
        // a missing one, so each category needs its button here.
        category_buttons[key] = &tab;
    }
    // Only a starting place: refresh_ingredient_pool moves the basket according to whether the
    // tabs are shown.
    basket_ = &put(*this, std::make_unique<ScrollBox>(), "basket", {10, 332}, {492, 206});
    // Five cells of 92 with gaps of 5 take 480 of the 492. The basket keys are laid out in rows of
    // five too, so another column count would part the keys from the rows they mirror.
    basket_grid_ = &basket_->add_child<Grid>(5);
    basket_grid_->set_name("basket_grid");
    basket_grid_->set_separation(5, 5);

    // ---- action bar ----
    auto& bar = put(*this, std::make_unique<HBox>(), "action_bar", {10, 552}, {492, 44});
    // Kept so that _set_touch_layout can move the row; it casts this pointer back to HBox, so the
    // bar has to stay one.
    action_bar_ = &bar;
    bar.set_separation(4);
    bar.set_mouse_filter(MouseFilter::Ignore);
    // one fixed width, so "切菜 0/2" does not push its neighbours along the row
    auto action = [this, &bar](const char* text, const char* name) {
        auto& b = bar.add_child(UiKit::button(text, 17, ACTION_SIZE));
        b.set_name(name);
        b.set_clip_text(true);
        // narrow side margins, so the widest text ("切菜 6/6") fits the width
        for (ButtonLook look : {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Disabled}) {
            // Works on a copy of each look and writes it back, so that only the margins change and
            // the text keeps its place from one look to the next.
            StyleBox st = b.style(look);
            st.set_margins(4, 8, 4, 8);
            b.set_style(look, st);
        }
        // Captures the button's address, which _explain_refusal compares with the member pointers
        // to tell which action was refused.
        b.press_refused.connect([this, which = &b] { _explain_refusal(which); });
        return &b;
    };
    // The order of these calls is the order along the row, and next_step_button tries the first
    // five in the same order.
    cut_button_ = action("切菜", "cut_button");
    heat_button_ = action("下锅", "heat_button");
    stop_button_ = action("出锅", "stop_button");
    plate_button_ = action("装盘", "plate_button");
    serve_button_ = action("上菜", "serve_button");
    discard_button_ = action("倒掉", "discard_button");
    cut_button_->pressed.connect([this] { _on_cut_pressed(); });
    heat_button_->pressed.connect([this] { _on_heat_pressed(); });
    // the heat is judged where the bar stood when the press began, not at the release
    stop_button_->pressed_down.connect([this] { _on_stop_pressed(); });
    plate_button_->pressed.connect([this] { _on_plate_pressed(); });
    serve_button_->pressed.connect([this] { _on_serve_pressed(); });
    discard_button_->pressed.connect([this] { _on_discard_pressed(); });
    // a double click must not throw a plated dish away by itself
    discard_button_->set_ignores_double_click(true);
}

// The larger layout for a small shown screen: a taller row of actions at the bottom,
// taller basket cells with larger names, the basket a little shorter to make room.
void KitchenPanel::_set_touch_layout(bool on) {
    // Set first, because _size_ingredient_button reads it further down, as it does for buttons
    // added later.
    touch_layout_ = on;
    UiKit::place(*action_bar_, on ? Vec2{4, 528} : Vec2{10, 552}, on ? Vec2{504, 82} : Vec2{492, 44});
    static_cast<HBox*>(action_bar_)->set_separation(on ? 2 : 4);
    for (Button* b : {cut_button_, heat_button_, stop_button_, plate_button_, serve_button_, discard_button_}) {
        b->set_custom_minimum_size(on ? TOUCH_ACTION_SIZE : ACTION_SIZE);
        b->set_font_size(on ? 22 : 17);
    }
    // Keeps the current top edge, which depends on whether the tabs are shown, and recomputes only
    // the height.
    UiKit::place(*basket_, basket_->position(), {492, _basket_bottom() - basket_->position().y});
    // Resizes the existing buttons instead of rebuilding them, so the choice and the filter are
    // left alone.
    for (auto& [id, b] : ingredient_buttons) _size_ingredient_button(*b);
    // The panel may not be in a tree yet, in which case there is nothing to redraw.
    if (SceneTree* t = tree()) t->request_redraw();
}

// ---------------------------------------------------------------- order card

void KitchenPanel::_fill_order_card() {
    const DataManager& data = services_.data;
    // The card is filled from order, dish and method, so all three must already belong to the new
    // order when this runs.
    const std::string dish_id = rec::text(order, "dish_id");

    std::string icon_path = data.dish_icon(dish_id);
    // No path and no texture both end as a null icon, which brings up the placeholder.
    auto icon = icon_path.empty() ? nullptr : UiKit::texture(icon_path);
    dish_icon_->set_image(icon);
    dish_icon_->set_visible(icon != nullptr);
    dish_placeholder_->set_visible(icon == nullptr);

    // The name carried by the order wins over the one in the dish data, and the method follows in
    // brackets.
    order_name_->set_text(text_format("%s（%s）", {rec::text(order, "dish_name", data.dish_name(dish_id)), method}));
    std::string note = rec::text(order, "note");
    order_note_->set_text(note.empty() ? std::string() : text_format("备注：%s", {note}));

    std::string needs = text_format("需要：%s", {kitchen_text::names(data, rec::text_list(rec::list(dish, "required")))});
    std::vector<std::string> optional = rec::text_list(rec::list(dish, "optional"));
    // The optional part is left out when the list is empty; otherwise a full-width space sets it
    // apart from the required part.
    if (!optional.empty()) needs += "\u3000" + text_format("可选：%s", {kitchen_text::names(data, optional)});
    order_needs_->set_text(needs);

    // Without a dish there is no cost or price to show, and the text is emptied so that the
    // figures of the order before do not linger.
    if (_has_dish()) {
        const rec::Whole cost = services_.state.dish_cost(dish);
        order_money_->set_text(
            text_format("成本 %d · 售价 %d", {cost, GameState::booked(rec::whole(dish, "price", 0))}));
    } else {
        order_money_->set_text("");
    }
}

// Leaves the patience bar as it is; that changes only through set_patience.
void KitchenPanel::_clear_order_card() {
    order_name_->set_text("等待接单");
    order_note_->set_text("");
    order_needs_->set_text("");
    order_money_->set_text("");
    dish_icon_->set_image(nullptr);
    dish_icon_->hide();
    dish_placeholder_->hide();
}

// ---------------------------------------------------------------- station

void KitchenPanel::_show_equipment(std::string_view method_name) {
    // Clears the last picture and any placeholder, so repeated calls do not pile up. The station
    // itself stays, and with it the position that the toss animates.
    station_->free_children();
    auto& picture = station_->add_child(UiKit::tex_rect(station_picture(method_name), {130, 130}, true));
    picture.set_name("station_picture");
    // The placeholder carries the method's name, so the player can still tell the equipment
    // without its picture.
    if (!picture.has_image()) {
        auto& ph = station_->add_child(UiKit::placeholder({130, 130}, Color::hex("#4A3524"), std::string(method_name)));
        ph.set_name("station_placeholder");
    }
}

// ---------------------------------------------------------------- patience

void KitchenPanel::set_patience(double ratio) {
    // NaN or an infinity counts as no patience left, so the bar gets 0 and turns red.
    if (!std::isfinite(ratio)) ratio = 0.0;
    patience_bar_->set_ratio(static_cast<float>(ratio));
    // Both limits belong to the lower colour: 0.6 is green, exactly 0.5 is orange, and exactly
    // 0.25 is already red.
    patience_bar_->fill_color = ratio > 0.5 ? UiKit::C_GREEN : ratio > 0.25 ? UiKit::C_ORANGE : UiKit::C_RED;
}
