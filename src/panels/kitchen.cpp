/*
 * Carries one order at a time through a step machine, from SELECT through HEAT and PLATE to READY
 * and back to IDLE. Each press checks the current step first, so one that comes out of turn
 * changes nothing. While the wok heats, process() advances the bar until a press, the assist or
 * the automatic stop ends it through _stop_heat(). The chosen ingredients, the cuts and the heat
 * verdict outlive their own steps, because the dish is judged from them once when the heat stops
 * and again when it is served.
 */
#include "panels/kitchen.h"

#include <algorithm>

#include "engine/canvas.h"
#include "engine/label.h"
#include "engine/scroll_box.h"
#include "engine/scene_tree.h"
#include "game/data_manager.h"
#include "game/dish_judge.h"
#include "game/game_state.h"
#include "panels/kitchen_text.h"
#include "ui/audio_manager.h"
#include "ui/bar.h"
#include "ui/services.h"
#include "ui/ui_kit.h"


// _reset() writes to the labels and bars, whose pointers are null until _build() has run, so the
// order of the two calls matters.
KitchenPanel::KitchenPanel(Services& services) : services_(services) {
    set_custom_minimum_size(PANEL_SIZE);
    set_size(PANEL_SIZE);
    _build();
    _reset();
}

KitchenPanel::~KitchenPanel() = default;

// ---------------------------------------------------------------- orders

void KitchenPanel::start_order(const Record& new_order) {
    // a dish left on the stove goes with the old order
    services_.audio.stop_loop("sizzle");

    order = new_order;
    dish = services_.data.dish(rec::text(order, "dish_id"));
    method = rec::text(dish, "method", "炒");

    selected.clear();
    cut_needed = rec::whole(dish, "cut_clicks", 0);
    // Cuts done ahead count as the player's own: with 3 needed and 1 prepared, two presses of the
    // knife are left.
    cut_count = services_.state.prepared_cuts(dish);

    // The multiplier stretches or shrinks the whole bar: a base of 2.0 s at 1.5 takes 3.0 s to
    // fill.
    heat_time = rec::real(dish, "heat_time", 2.0) * services_.state.heat_time_mult();
    heat_progress = 0.0;

    heat_zone = dish_judge::heat_zone(dish, services_.state.zone_bonus());

    heat_quality.clear();
    last_quality_text.clear();
    step = Step::SELECT;
    discard_armed_ = false;

    quality_line_->hide();
    notes_line_->hide();
    heat_bar_->set_zone(static_cast<float>(heat_zone.first), static_cast<float>(heat_zone.second));
    heat_bar_->set_ratio(0);
    heat_bar_->hide();
    heat_hint_->hide();
    patience_label_->show();
    patience_bar_->show();
    set_patience(1.0);
    _show_equipment(method);
    _fill_order_card();
    refresh_ingredient_pool();
    _update_action_bar();
    // _set_status() also ends a refusal still showing from the order before, so its timer cannot
    // overwrite this guide.
    _set_status(cut_count > 0 ? "① 点食材篮选料\n② 帮厨已经切好了\n③ 再点【下锅】"
                              : "① 点食材篮选料\n② 需要切的先点【切菜】\n③ 再点【下锅】");
}

void KitchenPanel::abort_order() { _reset(); }

// Emptying the dish makes _has_dish() false, which shuts off discarding and debug_auto_serve()
// until the next order.
void KitchenPanel::_reset() {
    services_.audio.stop_loop("sizzle");
    if (station_) _fx_toss(false);
    step = Step::IDLE;
    order = Record::object();
    dish = Record::object();
    selected.clear();
    cut_needed = 0;
    cut_count = 0;
    heat_progress = 0.0;
    method = "炒";
    discard_armed_ = false;
    order_named = false;

    _clear_order_card();
    patience_label_->hide();
    patience_bar_->hide();
    _hide_heat_display();
    _set_status("等顾客点单……");
    _show_equipment("炒");
    refresh_ingredient_pool();
    _update_action_bar();
}

// ---------------------------------------------------------------- presses

void KitchenPanel::_on_ingredient_pressed(const std::string& ing_id) {
    if (step != Step::SELECT) return;
    if (refusal_left_ > 0) _set_status(guide_);   // the player is on with the dish
    // A second press takes the ingredient out again, which keeps ids unique. The rest keep their
    // order: from a, b, c, pressing b twice gives a, c and then a, c, b.
    auto it = std::find(selected.begin(), selected.end(), ing_id);
    if (it != selected.end()) selected.erase(it);
    else selected.push_back(ing_id);
    services_.audio.play("click");
    _refresh_ingredient_buttons();
    _update_action_bar();
}

void KitchenPanel::_on_cut_pressed() {
    if (step != Step::SELECT || !_cuts_outstanding()) return;
    ++cut_count;
    services_.audio.play("knife_chop", 0.0);
    _fx_chop();
    _set_status(text_format("② 切菜中… %d/%d", {cut_count, cut_needed}));
    _update_action_bar();
    // The last cut replaces the progress line set just above with the pointer to the next step.
    if (cut_count >= cut_needed) _set_status("切好了！③ 点【下锅】");
}

void KitchenPanel::_on_heat_pressed() {
    if (step != Step::SELECT) return;
    if (selected.empty()) {
        _refuse("先点几样食材再下锅～");
        return;
    }
    if (cut_needed > 0 && _cuts_outstanding()) {
        _refuse("先点【切菜】把它切好～");
        return;
    }
    // From here the ingredient and cut presses fail their SELECT guard, so what is in the wok
    // stays fixed until it is judged or thrown away.
    step = Step::HEAT;
    heat_progress = 0.0;
    quality_line_->hide();
    notes_line_->hide();
    heat_bar_->set_ratio(0);
    heat_bar_->show();
    heat_hint_->show();
    _set_status("④ 盯住火候条\n在绿区点【出锅】！");
    // The loop plays until told to stop, so each way out of HEAT has to stop it: _stop_heat(), a
    // discard, a reset or a new order.
    services_.audio.play_loop("sizzle", -3.0);
    _refresh_ingredient_buttons();
    _update_action_bar();
}

void KitchenPanel::_on_stop_pressed() {
    // The stove may have stopped by itself just before the press; the guard keeps the dish from
    // being judged twice.
    if (step != Step::HEAT) return;
    _stop_heat();
}

void KitchenPanel::_on_plate_pressed() {
    if (step != Step::PLATE) return;
    step = Step::READY;
    discard_armed_ = false;
    _set_status("⑥ 点【上菜】端给顾客");
    services_.audio.play("plate", -1.0);
    _update_action_bar();
    plated.emit();
}

void KitchenPanel::_on_serve_pressed() {
    if (step != Step::READY) return;
    // Takes the same inputs as the verdict in _stop_heat(), so the result served agrees with the
    // quality line the player has read.
    Record result = evaluate_quality(services_.data, selected, dish, heat_quality, cut_count >= cut_needed);
    // Leaving READY before the event goes out means listeners find the panel no longer busy, and a
    // repeated press cannot serve the dish twice.
    step = Step::IDLE;
    order_named = false;   // the customer pays and goes: the next one has not ordered yet
    services_.audio.play("serve", -2.0);
    // the display stays as it is until the main screen calls abort_order
    served.emit(result);
}

void KitchenPanel::_on_discard_pressed() {
    // Both tests are needed: after serving, the step is IDLE while the dish stays filled in until
    // the reset.
    if (step == Step::IDLE || !_has_dish()) return;
    // the prep cook's cuts come with the order: with nothing chosen the wok is still empty
    if (step == Step::SELECT && selected.empty() && cut_count <= services_.state.prepared_cuts(dish)) {
        _refuse("锅里是空的，没什么可倒～");
        return;
    }
    // a finished dish is worth a second thought
    if (step == Step::READY && !discard_armed_) {
        // The first press only arms the discard and charges nothing. Plating, a new order and a
        // reset disarm it.
        discard_armed_ = true;
        _set_status("再点一次【倒掉】，这盘菜就扔了");
        return;
    }
    discard_armed_ = false;
    services_.audio.stop_loop("sizzle");
    // The charge is worked out from the selection, so it has to come before the selection is
    // cleared.
    last_discard_cost = services_.state.charge_discard(dish, selected);
    if (last_discard_cost > 0) {
        // over the stove, clear of the step lines beside it
        UiKit::float_text(*this, text_format("食材 -%d", {last_discard_cost}), {30, 190}, UiKit::C_RED, 22);
    }
    selected.clear();
    // Only the prepared cuts survive; those the player made must be done again.
    cut_count = services_.state.prepared_cuts(dish);
    heat_progress = 0.0;
    heat_quality.clear();
    last_quality_text.clear();
    step = Step::SELECT;
    _hide_heat_display();
    _set_status(last_discard_cost > 0 ? text_format("倒掉了，食材成本 %d，重做一份。\n① 点食材篮选料", {last_discard_cost})
                                      : std::string("倒掉了，重做一份。\n① 点食材篮选料"));
    services_.audio.play("error");
    _refresh_ingredient_buttons();
    _update_action_bar();
    // Raised last, when the panel is already back at SELECT. A throw-away that cost nothing raises
    // no event.
    if (last_discard_cost > 0) discarded.emit();
}

// ---------------------------------------------------------------- heating

void KitchenPanel::process(double dt) {
    // a wheel or a finger scrolled the basket: its keys move with the rows in view
    if (basket_->scroll() != keyed_scroll_) _refresh_key_hints();
    // The countdown sits inside the condition, so it runs only while a refusal stands and the
    // panel is not paused.
    if (refusal_left_ > 0 && !paused_ && (refusal_left_ -= dt) <= 0) _set_status(guide_);
    if (SceneTree* t = tree(); t && t->canvas()) {
        const bool small = t->canvas()->shown_scale() < TOUCH_BELOW;
        // The layout is rebuilt only when the scale crosses the threshold, not on every frame.
        if (small != touch_layout_) _set_touch_layout(small);
    }
    // Called ahead of the return below, so that a pause or the end of heating also stops the toss.
    _fx_toss(step == Step::HEAT && !paused_);
    if (paused_ || step != Step::HEAT) return;
    // With a heat time of 2.0 s and pace 1, half a second adds 0.25. The floor of 0.1 keeps a zero
    // or tiny heat time from dividing by zero or filling the bar at a bound.
    heat_progress += dt * heat_pace / std::max(heat_time, 0.1);
    heat_bar_->set_ratio(static_cast<float>(std::clamp(heat_progress, 0.0, 1.2)));
    // The assist stops at the middle of the green window: for 0.45 to 0.75 that is 0.6.
    if (services_.state.assist && heat_progress >= (heat_zone.first + heat_zone.second) * 0.5) {
        _stop_heat();
        return;
    }
    if (heat_progress >= AUTO_STOP) _stop_heat();
}

void KitchenPanel::_stop_heat() {
    services_.audio.stop_loop("sizzle");
    _fx_toss(false);
    // One long frame can carry the progress well past the automatic stop, so the judged value is
    // capped where the bar is.
    const double r = std::clamp(heat_progress, 0.0, 1.2);
    heat_quality = dish_judge::heat_text(dish_judge::heat_at(r, heat_zone));

    // The basket is shut from here on, so the dish can be judged whole now: the heat
    // line promises no more than the ingredients and cuts leave.
    Record judged = evaluate_quality(services_.data, selected, dish, heat_quality, cut_count >= cut_needed);
    const bool perfect = rec::text(judged, "quality") == "perfect";
    // The bonus line needs the whole dish to be perfect; perfect heat on a wrong dish gets the
    // second line, which says no bonus is paid.
    if (perfect) last_quality_text = "火候完美！售价 +20%";
    else if (heat_quality == "perfect") last_quality_text = "火候正好，可惜菜没做对，不加价";
    else if (heat_quality == "burnt") last_quality_text = "火候过了，有点焦……（可以倒掉重做）";
    else last_quality_text = "有点生，凑合吃吧（可以倒掉重做）";
    std::string notes = kitchen_text::joined(rec::text_list(rec::list(judged, "notes")), "\u3000");

    step = Step::PLATE;
    heat_bar_->set_ratio(static_cast<float>(r));
    heat_bar_->show();
    heat_hint_->hide();
    _set_status("⑤ 点【装盘】");
    quality_line_->set_text(last_quality_text);
    quality_line_->set_color(perfect ? UiKit::C_GREEN : UiKit::C_TEXT_DIM);
    quality_line_->show();
    notes_line_->set_text(notes);
    notes_line_->set_visible(!notes.empty());
    services_.audio.play("wok", 0.0);
    services_.audio.play(perfect ? "success" : "click");
    // The effects follow the heat alone, so the window can flash for a dish whose ingredients
    // spoiled the verdict.
    if (heat_quality == "perfect") _fx_flash_window();
    else if (heat_quality == "burnt") _fx_smoke();
    _update_action_bar();
    _refresh_ingredient_buttons();
}

// ---------------------------------------------------------------- debugging

Record KitchenPanel::debug_auto_serve(std::string_view force_quality) {
    // The step is not checked, only that a dish is set. The player's choice and cuts are
    // overwritten with what the recipe requires, and an empty argument counts as perfect heat.
    if (!_has_dish()) return Record::object();
    selected = rec::text_list(rec::list(dish, "required"));
    cut_count = cut_needed;
    std::string hq = force_quality.empty() ? std::string("perfect") : std::string(force_quality);
    Record result = evaluate_quality(services_.data, selected, dish, hq, true);
    step = Step::IDLE;
    return result;
}

// ---------------------------------------------------------------- helpers

void KitchenPanel::_set_status(std::string text) {
    refusal_left_ = 0.0;
    // Copied before the text is moved into the label, since process() needs it to restore the
    // guide.
    guide_ = text;
    status_->set_text(std::move(text));
}

void KitchenPanel::_refuse(std::string text) {
    // guide_ is left alone here, so the step's own line can return when the time runs out.
    refusal_left_ = REFUSAL_SECONDS;
    status_->set_text(std::move(text));
}

// Hides the widgets only; callers that start over reset the heat values themselves.
void KitchenPanel::_hide_heat_display() {
    heat_bar_->hide();
    heat_hint_->hide();
    quality_line_->hide();
    notes_line_->hide();
}

bool KitchenPanel::_is_selected(std::string_view id) const {
    return std::find(selected.begin(), selected.end(), id) != selected.end();
}
