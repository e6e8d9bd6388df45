#include <algorithm>

#include "game/data_manager.h"
#include "game/game_state.h"

namespace {

// An event that cannot hurt a first-level shop: no fewer customers, no smaller tips,
// ingredients at most 5 % dearer. Reputation and rent are not looked at.
bool harmless(const Record& event) {
    const Record& effects = rec::object(event, "effects");
    return rec::whole(effects, "customer_delta", 0) >= 0 && rec::real(effects, "tips_mult", 1.0) >= 1.0 &&
           rec::real(effects, "cost_mult", 1.0) <= 1.05;
}

rec::Whole event_weight(const Record& event) { return std::max<rec::Whole>(rec::whole(event, "weight", 10), 1); }

}  // namespace

Record GameState::pick_day_event() {
    std::vector<const Record*> pool;
    for (const Record* event : data_.rival_candidates(level)) {
        // an element of the file that is not an object is no event
        if (event && event->is_object()) pool.push_back(event);
    }
    if (pool.empty()) return Record::object();

    if (level <= 1) {
        std::vector<const Record*> safe;
        for (const Record* event : pool) {
            if (harmless(*event)) safe.push_back(event);
        }
        if (!safe.empty()) pool = std::move(safe);
    }

    std::vector<rec::Whole> weights;
    for (const Record* event : pool) weights.push_back(event_weight(*event));
    return *pool[rng.pick_weighted(weights)];
}

void GameState::set_day_event(const Record& event) {
    day_event = event.is_object() ? event : Record::object();
    day_effects = DayEffects{};
    const Record& effects = rec::object(day_event, "effects");
    day_effects.customer_delta = rec::whole(effects, "customer_delta", 0);
    day_effects.tips_mult = rec::real(effects, "tips_mult", 1.0);
    day_effects.cost_mult = rec::real(effects, "cost_mult", 1.0);
    day_effects.rep_delta = rec::whole(effects, "rep_delta", 0);
    day_effects.rent_delta = rec::whole(effects, "rent_delta", 0);
}

void GameState::_reset_day_event() {
    day_event = Record::object();
    day_effects = DayEffects{};
}
