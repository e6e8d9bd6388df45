/*
 * Hires staff, buys equipment and answers questions about both by joining the ids and levels kept
 * in the game state to their catalogue records in data_. A purchase runs its refusal check before
 * changing anything, and nullptr from the check lets it go ahead. Coins are then taken, the new
 * ownership is recorded and the day's effects are derived again, in that order.
 */
#include <algorithm>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/staff_roles.h"

namespace {

Record refusal(const char* reason) { return Record{{"ok", false}, {"reason", reason}}; }

}  // namespace

bool GameState::has_staff(std::string_view id) const {
    return _contains(hired_staff, id);
}

bool GameState::has_role(std::string_view role) const {
    return std::any_of(hired_staff.begin(), hired_staff.end(), [&](const std::string& id) {
        const Record& person = data_.staff(id);
        return !rec::is_empty(person) && staff_roles::has_role(person, role);
    });
}

const Record* GameState::dish_carrier() const {
    for (const auto& id : hired_staff) {
        const Record& person = data_.staff(id);
        if (!rec::is_empty(person) && staff_roles::carries_dishes(person)) return &person;
    }
    return nullptr;
}

std::vector<std::string> GameState::staff_names() const {
    std::vector<std::string> out;
    out.reserve(hired_staff.size());
    // The id stands in for a missing name, so the result keeps one entry per hired id, in the same
    // order.
    for (const auto& id : hired_staff) out.push_back(rec::text(data_.staff(id), "name", id));
    return out;
}

rec::Whole GameState::salary_total() const {
    rec::Whole sum = 0;
    for (const auto& id : hired_staff) sum = _add(sum, rec::whole(data_.staff(id), "salary", 0));
    return sum;
}

const char* GameState::hire_refusal(std::string_view id) const {
    const Record& person = data_.staff(id);
    // The order of the tests picks the reason given: someone short of both level and coins hears
    // about the level. An empty record gets the same answer as a person already hired.
    if (rec::is_empty(person) || has_staff(id)) return "已雇佣";
    if (level < rec::whole(person, "unlock_level", 1)) return "等级不够";
    if (hired_staff.size() >= MAX_STAFF) return "员工位置已满";
    if (coins < rec::whole(person, "hire_cost", 0)) return "金币不够";
    return nullptr;
}

Record GameState::hire_staff(std::string_view id) {
    if (const char* reason = hire_refusal(id)) return refusal(reason);
    const Record& person = data_.staff(id);
    const rec::Whole cost = rec::whole(person, "hire_cost", 0);

    coins = _sub(coins, cost);
    hired_staff.emplace_back(id);
    // the new person works from the next order on; today's arrivals are already drawn,
    // so extra customers wait for tomorrow
    const rec::Whole drawn = day_effects.customer_delta;
    _derive_day_effects();
    day_effects.customer_delta = drawn;
    return Record{{"ok", true}, {"name", rec::text(person, "name", id)}, {"cost", cost}};
}

DayEffects GameState::staff_effects(const Record& person) const {
    return staff_roles::effects(person);
}

double GameState::customer_patience(const Record& customer) const {
    // Flooring the multiplier keeps a negative one from turning patience negative: 45 at 1.2 is
    // 54, at -0.2 it is 0.
    return rec::real(customer, "patience", 45.0) * std::max(day_effects.patience_mult, 0.0);
}

rec::Whole GameState::prepared_cuts(const Record& dish) const {
    return day_effects.precut ? std::max<rec::Whole>(rec::whole(dish, "cut_clicks", 0), 0) : 0;
}

rec::Whole GameState::equipment_level(std::string_view id) const {
    auto it = equipment.find(std::string(id));
    return it == equipment.end() ? 1 : it->second;
}

const Record& GameState::_equipment_level_entry(std::string_view id, rec::Whole lv) const {
    // Matches on the level field, not the position, and the first match wins. With levels 1, 2 and
    // 4 listed, equipment_next at level 2 finds nothing and buy_refusal reports the top level.
    for (const auto& entry : rec::list(data_.equipment(id), "levels")) {
        if (entry.is_object() && rec::whole(entry, "level", 0) == lv) return entry;
    }
    return rec::none();
}

const Record& GameState::equipment_next(std::string_view id) const {
    return _equipment_level_entry(id, _add(equipment_level(id), 1));
}

double GameState::heat_time_mult() const {
    return rec::real(_equipment_level_entry("stove", equipment_level("stove")), "heat_time_mult", 1.0);
}

double GameState::zone_bonus() const {
    return rec::real(_equipment_level_entry("stove", equipment_level("stove")), "zone_bonus", 0.0);
}

const char* GameState::buy_refusal(std::string_view id) const {
    const Record& next = equipment_next(id);
    // An empty entry would read as cost 0 below, so it has to be turned away here.
    if (rec::is_empty(next)) return "已满级";
    if (level < rec::whole(data_.equipment(id), "unlock_level", 1)) return "等级不够";
    if (coins < rec::whole(next, "cost", 0)) return "金币不够";
    return nullptr;
}

Record GameState::buy_equipment(std::string_view id) {
    if (const char* reason = buy_refusal(id)) return refusal(reason);
    // Looked up before the level rises; a second call after that would give the level beyond the
    // one paid for.
    const Record& next = equipment_next(id);
    const rec::Whole cost = rec::whole(next, "cost", 0);

    coins = _sub(coins, cost);
    // The right side is evaluated before operator[] can insert a 0, so equipment_level still sees
    // the old level.
    equipment[std::string(id)] = rec::whole(next, "level", _add(equipment_level(id), 1));
    // like a hire, the room's new things work from the next order on
    const rec::Whole drawn = day_effects.customer_delta;
    _derive_day_effects();
    day_effects.customer_delta = drawn;
    return Record{{"ok", true}, {"cost", cost}, {"desc", rec::text(next, "desc", "")}};
}

void GameState::meet_upgrade_needs() {
    const Record& cfg = level_config();
    // These three only raise: with cost_next at 800, 500 coins become 800 and 900 stay 900.
    coins = std::max(coins, rec::whole(cfg, "cost_next", 0));
    rep = std::max(rep, rec::whole(cfg, "rep_next", 0));
    served_total = std::max(served_total, rec::whole(cfg, "served_next", 0));
}

void GameState::unlock_all_dishes() {
    for (const Record& dish : data_.dish_list) {
        std::string id = rec::text(dish, "id", "");
        // Checked against the growing list, so a repeated id in the catalogue or a second call
        // adds nothing.
        if (id.empty() || _contains(unlocked, id)) continue;
        unlocked.push_back(std::move(id));
    }
}
