/*
 * Judges a cooked dish and carries the verdict as a Quality. heat_zone() gives the window,
 * heat_at() turns the bar's position into a HeatResult, and judge() adds the ingredient and
 * cutting checks to it. to_result() and from_result() convert the verdict to a record and back, so
 * the key names in the two must stay in step. Nothing here keeps state between calls.
 */
#include "game/dish_judge.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

Record id_array(const std::vector<std::string>& ids) {
    Record a = Record::array();
    for (const auto& id : ids) a.push_back(id);
    return a;
}

}  // namespace

bool Quality::perfect() const { return heat == HeatResult::PERFECT && missing.empty() && extra.empty() && !uncut; }

std::string Quality::grade() const {
    if (burnt()) return "burnt";
    return perfect() ? "perfect" : "ok";
}

Record Quality::to_result() const {
    return Record{{"quality", grade()},
                  {"heat", dish_judge::heat_text(heat)},
                  {"added", id_array(added)},
                  {"missing", id_array(missing)},
                  {"extras", id_array(extra)},
                  {"cut_done", cut_done},
                  {"uncut", uncut}};
}

Quality Quality::from_result(const Record& result) {
    Quality q;
    // Tries "heat", then "quality", then "ok", which heat_from_text() reads as UNDER. heat_text()
    // writes UNDER as "ok", so it survives the round trip.
    q.heat = dish_judge::heat_from_text(rec::text(result, "heat", rec::text(result, "quality", "ok")));
    q.added = rec::text_list(rec::list(result, "added"));
    q.missing = rec::text_list(rec::list(result, "missing"));
    q.extra = rec::text_list(rec::list(result, "extras"));
    q.cut_done = rec::flag(result, "cut_done", true);
    q.uncut = rec::flag(result, "uncut", false);
    return q;
}

namespace dish_judge {

std::pair<double, double> heat_zone(const Record& dish, double zone_bonus) {
    const Record& zone = rec::list(dish, "heat_zone");
    const double z0 = zone.size() > 0 ? rec::value_real(zone[0], 0.45) : 0.45;
    const double z1 = zone.size() > 1 ? rec::value_real(zone[1], 0.75) : 0.75;
    // A window of 0.45 to 0.75 with a bonus of 0.1 becomes 0.40 to 0.80. Each edge is clamped by
    // itself; the upper one stays at most 0.98, so a bar stopped at 1.0 still burns.
    return {std::clamp(z0 - zone_bonus * 0.5, 0.05, 0.85), std::clamp(z1 + zone_bonus * 0.5, 0.25, 0.98)};
}

HeatResult heat_at(double ratio, std::pair<double, double> zone) {
    const double r = std::clamp(ratio, 0.0, 1.2);
    if (r >= zone.first && r <= zone.second) return HeatResult::PERFECT;
    return r > zone.second ? HeatResult::BURNT : HeatResult::UNDER;
}

std::string heat_text(HeatResult heat) {
    switch (heat) {
        case HeatResult::PERFECT: return "perfect";
        case HeatResult::BURNT: return "burnt";
        case HeatResult::UNDER: break;
    }
    return "ok";
}

HeatResult heat_from_text(std::string_view text) {
    // an unknown word never pays more than an undercooked dish
    if (text == "perfect") return HeatResult::PERFECT;
    if (text == "burnt") return HeatResult::BURNT;
    return HeatResult::UNDER;
}

Quality judge(const Record& dish, const std::vector<std::string>& added, HeatResult heat, bool cut_done) {
    const std::vector<std::string> req = rec::text_list(rec::list(dish, "required"));
    const std::vector<std::string> opt = rec::text_list(rec::list(dish, "optional"));
    Quality q;
    q.heat = heat;
    q.added = added;
    for (const auto& id : req)
        if (!contains(added, id)) q.missing.push_back(id);
    // Repeats are kept: an unwanted id added twice appears twice in extra.
    for (const auto& id : added)
        if (!contains(req, id) && !contains(opt, id)) q.extra.push_back(id);
    q.cut_done = cut_done;
    // A dish with cut_clicks at 0 or absent is never uncut, whatever cut_done says.
    q.uncut = rec::whole(dish, "cut_clicks", 0) > 0 && !cut_done;
    return q;
}

}  // namespace dish_judge
