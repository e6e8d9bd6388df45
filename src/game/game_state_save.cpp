#include <algorithm>
#include <unordered_set>

#include "game/data_manager.h"
#include "game/game_state.h"

Record GameState::to_save_dict() const {
    Record seen = Record::object();
    for (const auto& entry : story_seen) seen[entry.first] = true;
    Record equipment_doc = Record::object();
    for (const auto& [id, lv] : equipment) equipment_doc[id] = lv;
    Record records_doc = Record::object();
    for (const auto& [key, value] : records) records_doc[key] = value;

    return Record{
        {"version", SAVE_VERSION},
        {"coins", coins},
        {"rep", rep},
        {"level", level},
        {"day", day},
        {"served_total", served_total},
        {"unlocked", unlocked},
        {"assist", assist},
        {"sfx_on", sfx_on},
        {"music_on", music_on},
        {"story_seen", std::move(seen)},
        {"pending_story", pending_story},
        {"demo_finished", demo_finished},
        {"best_combo", best_combo},
        {"hired_staff", hired_staff},
        {"equipment", std::move(equipment_doc)},
        {"endless", endless},
        {"endless_days", endless_days},
        {"records", std::move(records_doc)},
        {"recent_dialogues", recent_dialogues},
    };
}

bool GameState::holds_game(const Record& doc) {
    if (!doc.is_object()) return false;
    auto has = [&doc](const char* key, bool (Record::*is_kind)() const noexcept) {
        const Record* v = rec::find(doc, key);
        return v && ((*v).*is_kind)();
    };
    for (const char* key : {"coins", "rep", "level", "day", "served_total", "best_combo", "endless_days"})
        if (has(key, &Record::is_number)) return true;
    for (const char* key : {"assist", "sfx_on", "music_on", "demo_finished", "endless"})
        if (has(key, &Record::is_boolean)) return true;
    for (const char* key : {"unlocked", "hired_staff"})
        if (has(key, &Record::is_array)) return true;
    for (const char* key : {"story_seen", "equipment", "records"})
        if (has(key, &Record::is_object)) return true;
    return has("pending_story", &Record::is_string);
}

bool GameState::apply_save_dict(const Record& doc) {
    if (!doc.is_object() || doc.empty()) return false;
    const rec::Whole version = rec::whole(doc, "version", 1);

    // The reads clamp every number into rec::WHOLE_MIN..WHOLE_MAX, so a hand-edited
    // save cannot push later sums past what a whole number holds.
    coins = rec::whole(doc, "coins", 0);
    rep = rec::whole(doc, "rep", 0);
    level = rec::clamp(rec::whole(doc, "level", 1), 1, MAX_LEVEL);
    day = std::max<rec::Whole>(rec::whole(doc, "day", 1), 1);
    served_total = std::max<rec::Whole>(rec::whole(doc, "served_total", 0), 0);
    assist = rec::flag(doc, "assist", false);
    sfx_on = rec::flag(doc, "sfx_on", true);
    music_on = rec::flag(doc, "music_on", true);
    demo_finished = rec::flag(doc, "demo_finished", false);
    pending_story = rec::text(doc, "pending_story", "");
    best_combo = rec::whole(doc, "best_combo", 0);
    endless = rec::flag(doc, "endless", false);
    // a game saved before the count was kept plays its next day as the first endless one
    endless_days = std::max<rec::Whole>(rec::whole(doc, "endless_days", 0), 0);
    combo = 0;
    perfect_streak = 0;

    // Elements without a text form and repeats name nothing new; when nothing usable is
    // left the list is rebuilt from the level, as for a missing one.
    // a set beside the list keeps a save of very many ids from loading in quadratic time
    unlocked.clear();
    std::unordered_set<std::string> seen_ids;
    for (const auto& element : rec::list(doc, "unlocked")) {
        std::string id = rec::value_text(element);
        if (!id.empty() && seen_ids.insert(id).second) unlocked.push_back(std::move(id));
    }
    for (auto& id : _unlocked_for_level(level)) {
        if (seen_ids.insert(id).second) unlocked.push_back(std::move(id));
    }

    // People no longer in the catalogue are dropped; the two-person limit is not re-applied.
    hired_staff.clear();
    for (const auto& element : rec::list(doc, "hired_staff")) {
        std::string id = rec::value_text(element);
        if (id.empty() || has_staff(id) || rec::is_empty(data_.staff(id))) continue;
        hired_staff.push_back(std::move(id));
    }

    equipment = {{"stove", 1}};
    for (const auto& [id, value] : rec::object(doc, "equipment").items()) {
        equipment[id] = rec::value_whole(value, 1);
    }

    records = {{"best_day_revenue", 0}, {"best_combo", 0}, {"best_days", 0}};
    for (const auto& [key, value] : rec::object(doc, "records").items()) {
        records[key] = rec::value_whole(value, 0);
    }

    // only the newest lines count, so a long hand-made list costs no more than a full memory
    recent_dialogues.clear();
    const Record& heard = rec::list(doc, "recent_dialogues");
    const std::size_t skip = heard.size() > DIALOGUE_RECENT_MAX ? heard.size() - DIALOGUE_RECENT_MAX : 0;
    for (auto it = heard.begin() + static_cast<std::ptrdiff_t>(skip); it != heard.end(); ++it) {
        std::string id = rec::value_text(*it);
        if (!id.empty()) recent_dialogues.push_back(std::move(id));
    }

    story_seen.clear();
    for (const auto& entry : rec::object(doc, "story_seen").items()) story_seen[entry.key()] = true;

    if (version < 2) {
        // A version-1 game had already played the chapters of the levels it reached.
        for (rec::Whole i = 1; i <= level; ++i) story_seen.try_emplace(chapter_for_level(i), true);
        pending_story.clear();
    }

    _reset_day_event();
    reset_day_stats();
    return true;
}
