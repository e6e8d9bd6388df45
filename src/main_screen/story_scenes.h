// The texts and pictures of the story scenes that are made rather than read: the
// rival's taunt shaped like a story entry, his face for it, and the ending's body.
#pragma once

#include <string>
#include <string_view>

#include "game/records.h"

class DataManager;

namespace story_scenes {

inline constexpr const char* ENDING_TITLE = "大结局 · 城市名店";
inline constexpr const char* ENDING_BUTTON = "继续经营 ▶";
inline constexpr const char* ENDLESS_LINE = "【无尽经营解锁】：每天随机对手事件，冲击最高纪录。";

// The rival's scene for a level, shaped like a story entry ("taunt_lv<level>").
Record taunt_scene(const DataManager& data, rec::Whole level);
// The rival's face in a taunt scene (angrier early, worried late), "" in any other.
std::string portrait(const DataManager& data, std::string_view scene_id);
// The ending's body; the last paragraph differs between the game and the capture run.
std::string ending_text(const std::string& last_paragraph);

}  // namespace story_scenes
