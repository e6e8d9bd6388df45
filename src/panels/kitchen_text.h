// Small text helpers of the kitchen: listing ingredient names, so every Chinese text
// stays one readable literal (placeholders go through ui/text_format.h).
#pragma once

#include <string>
#include <vector>

#include "game/data_manager.h"
#include "game/records.h"
#include "ui/text_format.h"

namespace kitchen_text {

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
