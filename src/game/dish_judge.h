// Judging a cooked dish: where the heat bar was stopped, what went into the wok and
// whether the cuts were done. The kitchen asks it while cooking, the payment takes its
// answer, and the balance simulator cooks through it too, so all three judge alike.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/records.h"

enum class HeatResult { UNDER, PERFECT, BURNT };

struct Quality {
    HeatResult heat = HeatResult::UNDER;
    std::vector<std::string> added;    // what the player put in, in choosing order
    std::vector<std::string> missing;  // required ingredients left out
    std::vector<std::string> extra;    // ingredients the dish has no place for
    bool cut_done = true;              // the cut presses were all made (or none were asked)
    bool uncut = false;                // the dish wants cutting and it was not finished

    // The judgement only ever lowers the heat's verdict: a burnt dish stays burnt, and
    // anything amiss keeps a dish from being perfect.
    bool perfect() const;
    bool burnt() const { return heat == HeatResult::BURNT; }
    // "perfect", "ok" or "burnt", as QualityResult and PaymentResult name it.
    std::string grade() const;

    // The QualityResult record the kitchen hands on when a dish is served.
    Record to_result() const;
    // Reads a QualityResult back; a missing "heat" reads the older "quality" key.
    static Quality from_result(const Record& result);
};

namespace dish_judge {

// The green window of a dish on today's stove: the dish's own window widened by half
// the stove's bonus on each side.
std::pair<double, double> heat_zone(const Record& dish, double zone_bonus);
// Where the bar stands when stopped; both edges of the window count as inside.
HeatResult heat_at(double ratio, std::pair<double, double> zone);

std::string heat_text(HeatResult heat);            // "perfect", "ok" or "burnt"
HeatResult heat_from_text(std::string_view text);  // anything unknown reads as UNDER

Quality judge(const Record& dish, const std::vector<std::string>& added, HeatResult heat, bool cut_done);

}  // namespace dish_judge
