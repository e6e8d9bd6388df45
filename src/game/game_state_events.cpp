/*
 * Draws the rival's event for a day and merges it with the hired staff and the equipment into the
 * one set of modifiers that crowd size, tips and costs are worked out from. pick_day_event only
 * answers an event; it takes effect when set_day_event stores it and rebuilds `day_effects`. The
 * set is derived afresh instead of being adjusted, so nothing of the previous day lingers, but a
 * change of staff or equipment shows in it only after another derivation.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data_manager.h"
#include "game/game_state.h"

namespace {

// An event that cannot hurt a first-level shop: no fewer customers, no smaller tips,
// ingredients at most 5 % dearer. Reputation and rent are not looked at.
bool harmless(const Record& event) {
    // A missing key counts as no change, so an event without effects passes. A cost_mult of 1.05
    // is still accepted, 1.1 is not.
    const Record& effects = rec::object(event, "effects");
    return rec::whole(effects, "customer_delta", 0) >= 0 && rec::real(effects, "tips_mult", 1.0) >= 1.0 &&
           rec::real(effects, "cost_mult", 1.0) <= 1.05;
}

// An event without a weight counts as 10. The minimum of 1 keeps zero and negative weights out of
// the weighted draw.
rec::Whole event_weight(const Record& event) { return std::max<rec::Whole>(rec::whole(event, "weight", 10), 1); }

}  // namespace

Record GameState::pick_day_event() {
    std::vector<const Record*> pool;
    for (const Record* event : data_.rival_candidates(level)) {
        // an element of the file that is not an object is no event
        if (event && event->is_object()) pool.push_back(event);
    }
    if (pool.empty()) return Record::object();

    // On the first level the draw is narrowed to harmless events; if there are none, the whole
    // pool stays in play, so the shop still gets an event.
    if (level <= 1) {
        std::vector<const Record*> safe;
        for (const Record* event : pool) {
            if (harmless(*event)) safe.push_back(event);
        }
        if (!safe.empty()) pool = std::move(safe);
    }

    std::vector<rec::Whole> weights;
    // Weights are pushed in pool order, because the index drawn from them is used to pick from the
    // pool.
    for (const Record* event : pool) weights.push_back(event_weight(*event));
    return *pool[rng.pick_weighted(weights)];
}

DayEffects DayEffects::read(const Record& effects, const DayEffects& base) {
    DayEffects out;
    out.customer_delta = rec::whole(effects, "customer_delta", base.customer_delta);
    out.tips_mult = rec::real(effects, "tips_mult", base.tips_mult);
    out.cost_mult = rec::real(effects, "cost_mult", base.cost_mult);
    out.rep_delta = rec::whole(effects, "rep_delta", base.rep_delta);
    out.rent_delta = rec::whole(effects, "rent_delta", base.rent_delta);
    out.patience_mult = rec::real(effects, "patience_mult", base.patience_mult);
    out.precut = rec::flag(effects, "precut", base.precut);
    return out;
}

namespace {

// A factor as the player reads it: 1.5 → "1.5", 1.25 → "1.25", 2 → "2".
std::string factor_text(double f) {
    char buf[32];
    // The point stands before the trailing zeros and stops the trimming: 10.00 becomes "10." and
    // then "10", never "1".
    std::snprintf(buf, sizeof buf, "%.2f", f);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// appended, not summed: g++ 12 warns falsely (-Wrestrict) on "+" + std::string
std::string signed_whole(rec::Whole v) {
    std::string text = v >= 0 ? "+" : "";
    text += std::to_string(v);
    return text;
}

}  // namespace

std::string DayEffects::describe() const {
    std::vector<std::string> parts;
    if (precut) parts.emplace_back("开单时要切的菜已经切好");
    if (customer_delta > 0) parts.push_back("每天多来 " + std::to_string(customer_delta) + " 位客人");
    // The sentence itself says "fewer", so the sign is turned: -3 is shown as 3.
    if (customer_delta < 0) parts.push_back("每天少来 " + std::to_string(-customer_delta) + " 位客人");
    if (patience_mult != 1.0) parts.push_back("顾客耐心 ×" + factor_text(patience_mult));
    if (tips_mult != 1.0) parts.push_back("小费 ×" + factor_text(tips_mult));
    if (cost_mult != 1.0) parts.push_back("食材成本 ×" + factor_text(cost_mult));
    if (rep_delta != 0) parts.push_back("每天声望 " + signed_whole(rep_delta));
    if (rent_delta != 0) parts.push_back("每天房租 " + signed_whole(rent_delta));
    std::string line;
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i ? "，" : "") + parts[i];
    return line;
}

void DayEffects::combine(const DayEffects& other) {
    customer_delta = rec::clamp(customer_delta + other.customer_delta, rec::WHOLE_MIN, rec::WHOLE_MAX);
    tips_mult *= other.tips_mult;
    cost_mult *= other.cost_mult;
    rep_delta = rec::clamp(rep_delta + other.rep_delta, rec::WHOLE_MIN, rec::WHOLE_MAX);
    rent_delta = rec::clamp(rent_delta + other.rent_delta, rec::WHOLE_MIN, rec::WHOLE_MAX);
    patience_mult *= other.patience_mult;
    precut = precut || other.precut;
}

void GameState::set_day_event(const Record& event) {
    // Anything that is not an object is stored as an empty one, which later reads take as a day
    // without an event.
    day_event = event.is_object() ? event : Record::object();
    _derive_day_effects();
}

void GameState::_derive_day_effects() {
    // The event's effects over neutral values are the starting point, and the rest is combined
    // onto them: an event's cost_mult of 1.2 and a helper's 0.9 give 1.08.
    day_effects = DayEffects::read(rec::object(day_event, "effects"), DayEffects{});
    for (const auto& id : hired_staff) {
        const Record& person = data_.staff(id);
        // An id the catalogue does not know brings no effects.
        if (!rec::is_empty(person)) day_effects.combine(staff_effects(person));
    }
    // what is bought for the room works every day; the stove's levels carry no effects
    for (const Record& item : data_.equipment_list) {
        const std::string id = rec::text(item, "id", "");
        // Compares addresses, not contents: when several records share an id, only the one the
        // lookup answers with counts, so its effects are not applied twice.
        if (id.empty() || &data_.equipment(id) != &item) continue;
        day_effects.combine(DayEffects::read(rec::object(_equipment_level_entry(id, equipment_level(id)), "effects"),
                                             DayEffects{}));
    }
}

// Clears the event only; the effects of staff and equipment are derived again and stay in force.
void GameState::_reset_day_event() { set_day_event(Record::object()); }
