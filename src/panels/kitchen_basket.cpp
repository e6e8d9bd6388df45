// The ingredient basket: which ingredients it offers, the category tabs that come up
// when it offers many, and the look of each ingredient button.
#include <set>

#include "engine/grid.h"
#include "engine/label.h"
#include "engine/scroll_box.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "panels/kitchen.h"
#include "panels/kitchen_text.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/ui_kit.h"

namespace {

// Stands in when an ingredient's colour text doesn't parse. It has the same value as the default
// text in _add_ingredient_button, so a missing and a malformed colour end in the same block.
constexpr Color BLOCK_DEFAULT = Color::hex("#8A6A45");

// The filter in refresh_ingredient_pool and the counts in _style_tabs both go through here, so an
// ingredient without a category is listed and counted under 素菜 alike.
std::string category_of(const Record& ing) { return rec::text(ing, "category", "素菜"); }

// Appends in first-seen order. The caller passes the same seen set for every dish, so an
// ingredient shared by several recipes enters the pool once and pool.size() counts distinct ids.
void add_recipe(const Record& dish, std::vector<std::string>& pool, std::set<std::string>& seen) {
    for (const char* key : {"required", "optional"})
        for (auto& id : rec::text_list(rec::list(dish, key)))
            if (seen.insert(id).second) pool.push_back(id);
}

// Frames of an ingredient button: normal (not chosen / chosen), hover, pressed, disabled.
StyleBox ingredient_frame(const char* fill, Color border) { return UiKit::stylebox(Color::hex(fill), 8, 2, border); }

}  // namespace

std::vector<std::string> KitchenPanel::_pool() const {
    std::vector<std::string> pool;
    std::set<std::string> seen;
    for (const auto& id : services_.state.unlocked) add_recipe(services_.data.dish(id), pool, seen);
    // the open order may be a dish that is not unlocked (a story customer, the debug panel)
    add_recipe(dish, pool, seen);
    return pool;
}

// Rebuilds the grid from nothing. The button map and the key order hold plain pointers and ids for
// the freed children, so they are emptied together with it. The tabs live in tab_row_, not in the
// grid, so a tab press can lead here without freeing the tab being pressed.
void KitchenPanel::refresh_ingredient_pool() {
    basket_grid_->free_children();
    ingredient_buttons.clear();
    basket_order_.clear();

    // The pool settles membership and size only; the buttons follow the order of ingredient_list,
    // not the order of the recipes.
    const std::vector<std::string> pool = _pool();
    const std::set<std::string> in_pool(pool.begin(), pool.end());
    const bool tabs = _tabs_shown(pool.size());

    tab_row_->set_visible(tabs);
    if (tabs) {
        // The tab row covers y 326 to 352, so the basket starts at 358 instead of 332 and gives up
        // 26 of its height; its bottom edge stays put.
        UiKit::place(*basket_, {10, 358}, {492, _basket_bottom() - 358});
        basket_hint_->set_text("食材篮（按分类筛选；滚轮或手指上下滑）");
    } else {
        UiKit::place(*basket_, {10, 332}, {492, _basket_bottom() - 332});
        basket_hint_->set_text("食材篮（随等级解锁；滚轮或手指上下滑）");
        // With no tabs in view the player could not leave a category, so a filter left from before
        // is dropped.
        active_category = "全部";
    }
    // Has to come before the key hints are refreshed, because _first_keyed picks the first
    // labelled row from the scroll position.
    basket_->set_scroll(0);

    const bool filtered = tabs && active_category != "全部";
    std::set<std::string> placed;
    for (const Record& ing : services_.data.ingredient_list) {
        std::string id = rec::text(ing, "id");
        // A repeated id in the list is skipped: a second button would take over the map entry and
        // leave the first one without updates.
        if (id.empty() || !in_pool.count(id) || placed.count(id)) continue;
        placed.insert(id);
        if (filtered && category_of(ing) != active_category) continue;
        _add_ingredient_button(ing);
    }
    _style_tabs(pool);

    // what the pool no longer offers cannot stay chosen; a tab that merely hides it keeps it
    std::erase_if(selected, [&](const std::string& id) { return !in_pool.count(id); });
    // Runs after the selection is pruned, since the frames are drawn from _is_selected.
    _refresh_ingredient_buttons();
    _refresh_key_hints();
}

// Counts over the whole pool, not the filtered view, so the numbers on the tabs stay the same
// whichever tab is open.
void KitchenPanel::_style_tabs(const std::vector<std::string>& pool) {
    const std::set<std::string> in_pool(pool.begin(), pool.end());
    std::map<std::string, std::size_t> counts;
    std::set<std::string> counted;
    for (const Record& ing : services_.data.ingredient_list) {
        std::string id = rec::text(ing, "id");
        if (id.empty() || !in_pool.count(id) || !counted.insert(id).second) continue;
        ++counts[category_of(ing)];
    }
    for (auto& [cat, tab] : category_buttons) {
        // A category with no ingredient in the pool gets a zero entry from operator[] and reads
        // "(0)".
        std::size_t n = cat == "全部" ? pool.size() : counts[cat];
        tab->set_text(text_format("%s(%d)", {cat, n}));
        const bool chosen = cat == active_category;
        tab->set_style(ButtonLook::Normal, chosen ? UiKit::stylebox(Color::hex("#5C4030"), 7, 2, UiKit::C_GOLD)
                                                  : UiKit::stylebox(Color::hex("#3B2A1E"), 7, 1, Color::hex("#5A4530")));
        const Color text = chosen ? UiKit::C_GOLD_LIGHT : UiKit::C_TEXT;
        tab->set_text_color(ButtonLook::Normal, text);
        tab->set_text_color(ButtonLook::Hover, chosen ? UiKit::C_GOLD_LIGHT : UiKit::BUTTON_TEXT[1]);
    }
}

void KitchenPanel::_on_category_pressed(const std::string& cat) {
    // A name without a tab is ignored, so active_category is not set to something the row cannot
    // show.
    if (!category_buttons.count(cat)) return;
    active_category = cat;
    services_.audio.play("click");
    refresh_ingredient_pool();
}

// Expects a record with a non-empty id that has no button yet; the loop in refresh_ingredient_pool
// checks both. The child names "icon", "block" and "name" are how the sizing and refresh methods
// find the parts again.
void KitchenPanel::_add_ingredient_button(const Record& ing) {
    const std::string id = rec::text(ing, "id");
    auto& b = basket_grid_->add_child(UiKit::button("", 13, {92, 62}));
    b.set_name("ing_" + id);
    b.set_style(ButtonLook::Hover, ingredient_frame("#6E4E39", UiKit::C_GOLD));
    b.set_style(ButtonLook::Pressed, ingredient_frame("#4A3323", UiKit::C_GOLD_LIGHT));
    b.set_style(ButtonLook::Disabled, ingredient_frame("#2F241C", Color::hex("#4A3A2A")));

    auto& icon = b.add_child(UiKit::tex_rect("assets/sprites/ingredients/ing_" + id + ".png", {36, 36}));
    icon.set_name("icon");
    UiKit::place(icon, {28, 3}, {36, 36});
    // Without a picture a 24 px colour block stands in the middle of the 36 px icon space: 28 + 6
    // = 34 across and 3 + 6 = 9 down.
    if (!icon.has_image()) {
        Color c = Color::parse(rec::text(ing, "color", "#8A6A45")).value_or(BLOCK_DEFAULT);
        auto& block = b.add_child<ColorRect>(c);
        block.set_name("block");
        block.set_mouse_filter(MouseFilter::Ignore);
        UiKit::place(block, {34, 9}, {24, 24});
    }
    auto& name = b.add_child(UiKit::label(rec::text(ing, "name", id), 13, UiKit::C_TEXT));
    name.set_name("name");
    name.set_h_align(TextAlign::Center);
    name.set_v_align(VAlign::Center);
    name.set_clip_text(true);
    UiKit::place(name, {0, 42}, {92, 18});

    // Needs the children in place, as it looks them up by name; it also gives a button made during
    // the touch layout its larger size.
    _size_ingredient_button(b);

    // The id is captured by value because the handler outlives this call.
    b.pressed.connect([this, id] { _on_ingredient_pressed(id); });
    b.press_refused.connect([this] { _explain_closed_basket(); });
    ingredient_buttons[id] = &b;
    basket_order_.push_back(id);
}

void KitchenPanel::_size_ingredient_button(Button& b) const {
    const bool big = touch_layout_;
    b.set_custom_minimum_size({92, big ? 82.0f : 62.0f});
    // The block exists only where the picture was missing, so a lookup may find nothing. The first
    // letter of the part's name picks its position and size.
    for (const char* part : {"icon", "block"}) {
        if (auto* c = dynamic_cast<Control*>(b.find_child(part, false)))
            UiKit::place(*c, part[0] == 'i' ? Vec2{28, big ? 6.0f : 3.0f} : Vec2{34, big ? 12.0f : 9.0f},
                         part[0] == 'i' ? Vec2{36, 36} : Vec2{24, 24});
    }
    if (auto* name = dynamic_cast<Label*>(b.find_child("name", false))) {
        name->set_font_size(big ? 18 : 13);
        UiKit::place(*name, {0, big ? 48.0f : 42.0f}, {92, big ? 30.0f : 18.0f});
    }
}

// Changes looks in place without rebuilding, so the buttons, their order and the scroll position
// survive a change of choice or step.
void KitchenPanel::_refresh_ingredient_buttons() {
    const bool open = step == Step::SELECT;
    for (auto& [id, b] : ingredient_buttons) {
        const bool chosen = _is_selected(id);
        b->set_disabled(!open);
        b->set_style(ButtonLook::Normal, chosen ? ingredient_frame("#5C4030", UiKit::C_GOLD)
                                                : ingredient_frame("#3B2A1E", Color::hex("#5A4530")));
        // shut, what is in the wok keeps a faded gold edge and the rest fades out
        b->set_style(ButtonLook::Disabled, chosen ? ingredient_frame("#3A2C20", Color::hex("#8A7040"))
                                                  : ingredient_frame("#2F241C", Color::hex("#4A3A2A")));
        const Color name_color = chosen ? UiKit::C_GOLD_LIGHT : UiKit::C_TEXT;
        // The name is a child label, not the button's own text, so its disabled colour has to be
        // set by hand.
        if (auto* name = dynamic_cast<Label*>(b->find_child("name", false)))
            name->set_color(open ? name_color : UiKit::BUTTON_TEXT[static_cast<int>(ButtonLook::Disabled)]);
        for (const char* part : {"icon", "block"})
            if (auto* c = dynamic_cast<Control*>(b->find_child(part, false))) c->set_opacity(open ? 1.0f : 0.45f);
    }
}
