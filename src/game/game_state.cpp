/*
 * Carries a game from its fresh start through its levels: which dishes a level opens, how many
 * customers a day brings, when a level-up is allowed and which story chapters are still unseen.
 * Level settings are read from the DataManager, while progress sits in the object's public fields.
 * can_upgrade compares coins, reputation and customers served with the current level's needs;
 * do_upgrade asks it first, then takes the coins and adds the new dishes to the menu. Amounts are
 * summed through saturating helpers, so extreme values stop at the ends of the range.
 */
#include "game/game_state.h"

#include <algorithm>

#include "game/data_manager.h"

namespace {

// Thresholds of a level that lacks them: such a level can never be left.
constexpr rec::Whole UNREACHABLE_NEED = 999999;

}  // namespace

// Only a reference is kept, so the DataManager must outlive this object. The menu in `unlocked` is
// empty until new_game or apply_save_dict fills it.
GameState::GameState(const DataManager& data) : data_(data) {}

bool GameState::_contains(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

rec::Whole GameState::_add(rec::Whole a, rec::Whole b) {
    rec::Whole sum = 0;
    // A sum can only overflow when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? rec::WHOLE_MAX : rec::WHOLE_MIN;
    return rec::clamp(sum, rec::WHOLE_MIN, rec::WHOLE_MAX);
}

rec::Whole GameState::_sub(rec::Whole a, rec::Whole b) {
    rec::Whole difference = 0;
    // A difference overflows only when the signs differ: taking away a negative b runs past the
    // top, a positive one past the bottom.
    if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? rec::WHOLE_MAX : rec::WHOLE_MIN;
    return rec::clamp(difference, rec::WHOLE_MIN, rec::WHOLE_MAX);
}

rec::Whole GameState::_mul(rec::Whole a, rec::Whole b) {
    rec::Whole product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        // Neither factor can be zero once the product has overflowed, so unequal signs mean it was
        // negative.
        return (a < 0) != (b < 0) ? rec::WHOLE_MIN : rec::WHOLE_MAX;
    }
    return rec::clamp(product, rec::WHOLE_MIN, rec::WHOLE_MAX);
}

// `rng` and `fast_mode` are left as they are; the other progress fields go back to their starting
// values.
void GameState::new_game() {
    coins = 0;
    rep = 0;
    served_total = 0;
    level = 1;
    day = 1;
    combo = 0;
    best_combo = 0;
    perfect_streak = 0;
    assist = false;
    sfx_on = true;
    music_on = true;
    story_seen.clear();
    pending_story.clear();
    demo_finished = false;
    recent_dialogues.clear();
    hired_staff.clear();
    equipment = {{"stove", 1}};
    endless = false;
    endless_days = 0;
    records = {{"best_day_revenue", 0}, {"best_combo", 0}, {"best_days", 0}};
    // Must follow the clearing of staff and equipment: the day's effects are derived from both,
    // and an earlier call would carry the old game's helpers into the new one.
    _reset_day_event();
    reset_day_stats();
    unlocked = _unlocked_for_level(1);
}

const Record& GameState::level_config() const { return level_cfg(level); }

const Record& GameState::level_cfg(rec::Whole lv) const { return data_.level_cfg(lv); }

// Gathers the dishes of level 1 up to lv, each id once and in order of first appearance, so a dish
// opened early stays on the menu later.
std::vector<std::string> GameState::_unlocked_for_level(rec::Whole lv) const {
    std::vector<std::string> out;
    const rec::Whole top = rec::clamp(lv, 1, MAX_LEVEL);
    for (rec::Whole i = 1; i <= top; ++i) {
        for (const auto& element : rec::list(level_cfg(i), "unlock_dishes")) {
            std::string id = rec::value_text(element);
            // an element that has no text form names no dish
            if (!id.empty() && !_contains(out, id)) out.push_back(std::move(id));
        }
    }
    // Keeps the menu from being empty when no level up to lv names a usable dish.
    if (out.empty()) out.push_back("egg_rice");
    return out;
}

void GameState::reset_day_stats() {
    served_today = 0;
    day_revenue = 0;
    day_tips = 0;
    day_cost = 0;
}

rec::Whole GameState::today_target() const {
    const rec::Whole delta = day_effects.customer_delta;
    if (endless) {
        // the crowd of the last story level, one more every third endless day
        const rec::Whole top = rec::whole(level_cfg(MAX_LEVEL), "customers_per_day", 6);
        // Whole division adds the extra customers in steps: with a top of 20, seven closed endless
        // days and a delta of -3, the crowd is 20 + 2 - 3 = 19.
        return rec::clamp(_add(_add(top, endless_days / 3), delta), 6, 30);
    }
    // The floor keeps a bad event from emptying the shop: 6 customers with a delta of -4 still
    // gives 3.
    return rec::clamp(_add(rec::whole(level_config(), "customers_per_day", 6), delta), 3, 26);
}

void GameState::remember_dialogue(std::string_view id) {
    recent_dialogues.emplace_back(id);
    if (recent_dialogues.size() > DIALOGUE_RECENT_MAX) {
        // Drops from the front, where the oldest lines are; the 81st line pushes out exactly one.
        recent_dialogues.erase(recent_dialogues.begin(),
                               recent_dialogues.end() - static_cast<std::ptrdiff_t>(DIALOGUE_RECENT_MAX));
    }
}

std::string GameState::chapter_for_level(rec::Whole lv) {
    return "ch" + std::to_string(rec::clamp(lv, 1, MAX_LEVEL));
}

std::vector<std::string> GameState::missing_chapters() const {
    std::vector<std::string> out;
    const rec::Whole top = rec::clamp(level, 1, MAX_LEVEL);
    for (rec::Whole i = 1; i <= top; ++i) {
        std::string id = chapter_for_level(i);
        if (!story_seen.contains(id)) out.push_back(std::move(id));
    }
    return out;
}

Record GameState::upgrade_progress() const {
    const Record& cfg = level_config();
    return Record{
        {"is_max", level >= MAX_LEVEL},
        {"coins", coins},
        {"coins_need", rec::whole(cfg, "cost_next", 0)},
        {"rep", rep},
        {"rep_need", rec::whole(cfg, "rep_next", 0)},
        {"served", served_total},
        {"served_need", rec::whole(cfg, "served_next", 0)},
        {"rent", rec::whole(cfg, "rent", 0)},
        {"next_title", rec::text(level_cfg(_add(level, 1)), "title", "")},
    };
}

bool GameState::can_upgrade() const {
    if (level >= MAX_LEVEL) return false;
    const Record& cfg = level_config();
    return coins >= rec::whole(cfg, "cost_next", UNREACHABLE_NEED) &&
           rep >= rec::whole(cfg, "rep_next", UNREACHABLE_NEED) &&
           served_total >= rec::whole(cfg, "served_next", UNREACHABLE_NEED);
}

Record GameState::do_upgrade() {
    // A refusal changes nothing and answers with "ok" alone, so callers must check it before
    // reading the other keys.
    if (!can_upgrade()) return Record{{"ok", false}};
    const rec::Whole cost = rec::whole(level_config(), "cost_next", 0);
    coins = _sub(coins, cost);
    const rec::Whole old_level = level;
    // Rent and customers of the old level have to be read before `level` moves on, because
    // level_config() follows the current level.
    const rec::Whole old_rent = rec::whole(level_config(), "rent", 0);
    const rec::Whole old_customers = rec::whole(level_config(), "customers_per_day", 0);
    level = _add(level, 1);

    const Record& cfg = level_config();
    Record names = Record::array();
    for (const auto& element : rec::list(cfg, "unlock_dishes")) {
        std::string id = rec::value_text(element);
        // Dishes may already be on the menu through the debug panel or a save; they are neither
        // announced nor added again.
        if (id.empty() || _contains(unlocked, id)) continue;
        names.push_back(data_.dish_name(id));
        unlocked.push_back(std::move(id));
    }
    return Record{
        {"ok", true},
        {"old_level", old_level},
        {"new_level", level},
        {"cost", cost},
        {"title", rec::text(cfg, "title", "")},
        {"unlocked_names", std::move(names)},
        {"old_rent", old_rent},
        {"new_rent", rec::whole(cfg, "rent", 0)},
        {"old_customers", old_customers},
        {"new_customers", rec::whole(cfg, "customers_per_day", 0)},
    };
}

void GameState::complete_chapter(const std::string& story_id, bool ending) {
    const Record& entry = data_.story_entry(story_id);
    // An unknown chapter pays nothing and is not marked as seen, yet the pending story is still
    // cleared and an ending still takes effect.
    if (!rec::is_empty(entry)) {
        const Record& reward = rec::object(entry, "reward");
        coins = _add(coins, rec::whole(reward, "coins", 0));
        rep = _add(rep, rec::whole(reward, "rep", 0));
        story_seen[story_id] = true;
    }
    pending_story.clear();
    if (ending) {
        // From here today_target uses the endless crowd and settle_day_fixed starts counting
        // closed days.
        endless = true;
        demo_finished = true;
    }
}

bool GameState::is_ending_chapter(const std::string& story_id) const {
    // The literal is the id chapter_for_level gives for MAX_LEVEL, so the two must change
    // together.
    return rec::flag(data_.story_entry(story_id), "ending", false) || story_id == "ch10";
}
