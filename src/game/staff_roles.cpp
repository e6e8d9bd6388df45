/*
 * Answers questions about a staff record by looking its role up in a small fixed table and letting
 * the record's own fields override the entry. The table is built on first use and never changed,
 * so the pointers find() returns stay good while the program runs. For an unknown role find()
 * gives null, and title, effects and carries_dishes use plain defaults.
 */
#include "game/staff_roles.h"

#include <array>

namespace {

DayEffects precut() {
    DayEffects fx;
    fx.precut = true;
    return fx;
}

DayEffects tips(double mult) {
    DayEffects fx;
    fx.tips_mult = mult;
    return fx;
}

DayEffects crowd(rec::Whole delta, double patience) {
    DayEffects fx;
    fx.customer_delta = delta;
    fx.patience_mult = patience;
    return fx;
}

const std::array<StaffRole, 4>& table() {
    static const std::array<StaffRole, 4> roles = {{
        {"waiter", "服务员", DayEffects{}, true},
        {"prep", "帮厨", precut(), false},
        {"cashier", "收银", tips(1.5), false},
        {"singer", "驻唱", crowd(2, 1.3), false},
    }};
    return roles;
}

}  // namespace

namespace staff_roles {

const StaffRole* find(std::string_view role) {
    for (const StaffRole& r : table())
        if (r.role == role) return &r;
    return nullptr;
}

std::string title(const Record& person) {
    const StaffRole* role = find(rec::text(person, "role", ""));
    return rec::text(person, "role_name", role ? role->title : "员工");
}

DayEffects effects(const Record& person) {
    const StaffRole* role = find(rec::text(person, "role", ""));
    return DayEffects::read(rec::object(person, "effects"), role ? role->defaults : DayEffects{});
}

bool carries_dishes(const Record& person) {
    const StaffRole* role = find(rec::text(person, "role", ""));
    // The null test comes first, so an unknown role gives false here.
    return rec::flag(person, "carries_dishes", role && role->carries_dishes);
}

bool has_role(const Record& person, std::string_view role) { return rec::text(person, "role", "") == role; }

std::string effect_line(const Record& person) {
    std::string parts = effects(person).describe();
    // The carrying text goes first; its comma is added only when describe() gave something to
    // join.
    if (carries_dishes(person)) parts = parts.empty() ? "菜一装盘就自动端给顾客" : "菜一装盘就自动端给顾客，" + parts;
    return parts.empty() ? "" : "效果：" + parts;
}

}  // namespace staff_roles
