/*
 * Makes the story material that depends on the level or is put together in code. A taunt is given
 * the same fields as a story entry, so StoryFlow can play it like a chapter. Its id carries the
 * level, and portrait reads the level back from that id to pick the face.
 */
#include "main_screen/story_scenes.h"

#include <charconv>

#include "game/data_manager.h"
#include "ui/text_format.h"

namespace {

// "taunt_lv7" -> 7; anything that is not a whole number after the prefix reads 0.
rec::Whole taunt_level(std::string_view id) {
    constexpr std::string_view prefix = "taunt_lv";
    // The id must begin with the prefix, which portrait checks; a shorter one would make substr
    // throw. The bare prefix leaves no digits and reads 0.
    std::string_view rest = id.substr(prefix.size());
    long long value = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // "7b" parses as 7 but stops before the b, so it reads 0 too.
    if (ec != std::errc() || end != rest.data() + rest.size()) return 0;
    return value;
}

}  // namespace

namespace story_scenes {

Record taunt_scene(const DataManager& data, rec::Whole level) {
    const Record& taunt = data.rival_taunt(level);
    return {{"id", text_format("taunt_lv%d", {level})},
            {"title", rec::text(taunt, "title", "满嘴香又来挑衅")},
            {"lines", rec::list(taunt, "lines")},
            {"reward", Record::object()}};
}

std::string portrait(const DataManager& data, std::string_view scene_id) {
    if (!scene_id.starts_with("taunt_lv")) return "";
    rec::Whole lv = taunt_level(scene_id);
    // Levels up to 5 are angry, 6 to 8 smug, 9 and above worried; an unreadable level counts as 0
    // and is angry.
    return data.boss_expression_path(lv <= 5 ? "angry" : lv <= 8 ? "smug" : "worried");
}

std::string ending_text(const std::string& last_paragraph) {
    std::string text =
        "灼语食堂成了全城名店，隔壁的满嘴香终于关门了。\n"
        "\n"
        "· 林小满：说长大要当厨师，还要把店开在灼语食堂隔壁。\n"
        "· 王阿姨：靠窗的「王阿姨专座」从此归她，天天都来坐。\n"
        "· 贺子谦：每天清晨五点半到灶台边报到，从学徒做起。\n"
        "\n";
    return text + last_paragraph;
}

}  // namespace story_scenes
