// What each kind of staff is: its title, what it does when its record names no
// `effects`, and whether it carries plated dishes out. The one place a role string is
// compared; the rules, the shop, the dining room and the hints all read it from here.
// A staff record may name a role this table does not know: it then works by its own
// `effects`, `role_name` and `carries_dishes` alone.
#pragma once

#include <string>
#include <string_view>

#include "game/game_state.h"
#include "game/records.h"

struct StaffRole {
    std::string_view role;
    std::string_view title;
    DayEffects defaults;
    bool carries_dishes = false;
};

namespace staff_roles {

// The table's entry of a role, or null.
const StaffRole* find(std::string_view role);
// The person's job title: the record's `role_name`, else its role's, else "员工".
std::string title(const Record& person);
// The record's `effects` over its role's defaults.
DayEffects effects(const Record& person);
// The record's `carries_dishes`, else its role's.
bool carries_dishes(const Record& person);
bool has_role(const Record& person, std::string_view role);
// "效果：…" listing what hiring the person changes, or "" when nothing.
std::string effect_line(const Record& person);

}  // namespace staff_roles
