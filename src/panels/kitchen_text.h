// Small text helpers of the kitchen: listing ingredient names, so every Chinese text
// stays one readable literal (placeholders go through ui/text_format.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/data_manager.h"
#include "game/records.h"
#include "ui/text_format.h"

namespace kitchen_text {

inline std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += sep;
        out += p;
    }
    return out;
}

// Catalogue names (the id where the catalogue has none), joined by "、".
inline std::string names(const DataManager& data, const std::vector<std::string>& ids) {
    std::vector<std::string> named;
    for (const auto& id : ids) named.push_back(data.ingredient_name(id));
    return joined(named, "、");
}

}  // namespace kitchen_text
