// Small text helpers of the kitchen: filling printf-style patterns and listing
// ingredient names, so every Chinese text stays one readable literal.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/data_manager.h"
#include "game/records.h"

namespace kitchen_text {

// Replaces each "%s" or "%d" of pattern, left to right, by the next argument.
inline std::string fill(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') &&
            next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

inline std::string num(rec::Whole v) { return std::to_string(v); }

// Catalogue names (the id where the catalogue has none), joined by "、".
inline std::string names(const DataManager& data, const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) {
        if (!out.empty()) out += "、";
        out += data.ingredient_name(id);
    }
    return out;
}

}  // namespace kitchen_text
