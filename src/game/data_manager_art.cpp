// Art paths: the icon and character patterns and the art-map chains with their fallbacks.
// Every answer is a path relative to the game directory, or "" for "no picture".
#include <string>
#include <string_view>
#include <system_error>

#include "game/data_manager.h"

namespace {

constexpr std::string_view FALLBACK_LOBBY = "assets/sprites/backgrounds_v3/lobby_A.png";
constexpr std::string_view FALLBACK_TITLE = "assets/sprites/backgrounds_v3/title_bg_v3.png";
// Tried from the top by boss_portrait_path(); the first file found on disk wins, so the order is
// the preference.
constexpr std::string_view FALLBACK_BOSS[] = {
    "assets/sprites/characters/char_hemanchang_front.png",
    "assets/sprites/characters/char_heziqian_front.png",
};

// Joins the parts as given without looking at the disk; dish_icon() and its neighbours pass the
// result to _existing() for that.
std::string pattern(std::string_view head, std::string_view id, std::string_view tail = ".png") {
    std::string path;
    path.reserve(head.size() + id.size() + tail.size());
    path.append(head).append(id).append(tail);
    return path;
}

// Art-map values come from a data file: only plain relative paths that stay inside the
// game directory are looked up.
bool is_safe_relative(std::string_view path) {
    // A rooted path can replace game_dir_ when asset_exists() joins the two, so a leading
    // separator of either kind is refused.
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    // The operating system reads a path up to the first NUL, so the name looked up would differ
    // from the one checked here.
    if (path.find('\0') != std::string_view::npos) return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter, C:/ or C:x
    std::size_t start = 0;
    // Walks the segments between separators: "a/../b" yields "a", then "..", and is refused, while
    // "a..b" is one segment and passes. After a trailing separator the <= allows one last empty
    // segment, then start is size + 1 and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// The member under key, or null (which never counts as an art entry).
const Record& member(const Record& r, std::string_view key) {
    // Static because the function returns a reference: the null record has to outlive the call.
    static const Record absent;
    const Record* v = rec::find(r, key);
    return v ? *v : absent;
}

}  // namespace

bool DataManager::asset_exists(std::string_view rel_path) const {
    if (!is_safe_relative(rel_path)) return false;
    std::error_code ec;
    // With ec a missing or unreadable path answers false instead of throwing; a directory is false
    // as well.
    return std::filesystem::is_regular_file(game_dir_ / std::filesystem::path(std::string(rel_path)), ec);
}

std::string DataManager::_existing(std::string path) const { return asset_exists(path) ? path : std::string(); }

std::string DataManager::_art_entry(const Record& value) const {
    if (!value.is_string()) return "";
    return _existing(value.get<std::string>());
}

std::string DataManager::dish_icon(std::string_view id) const {
    return _existing(pattern("assets/sprites/dishes/dish_", id));
}

std::string DataManager::ingredient_icon(std::string_view id) const {
    return _existing(pattern("assets/sprites/ingredients/ing_", id));
}

// Builds the name whether or not the file exists; character "a" facing "front" gives
// assets/sprites/characters/char_a_front.png. character_texture() is the checked form.
std::string DataManager::character_path(std::string_view character, std::string_view direction) const {
    std::string path = pattern("assets/sprites/characters/char_", character, "_");
    return path.append(direction).append(".png");
}

std::string DataManager::character_texture(std::string_view character, std::string_view direction) const {
    return _existing(character_path(character, direction));
}

std::string DataManager::background_for_stage(std::string_view stage) const {
    if (auto path = _art_entry(member(rec::object(art_map, "backgrounds"), stage)); !path.empty()) return path;
    return _existing(std::string(FALLBACK_LOBBY));
}

std::string DataManager::title_bg_path() const {
    if (auto path = _art_entry(member(art_map, "title_bg")); !path.empty()) return path;
    return _existing(std::string(FALLBACK_TITLE));
}

// Hands over to the title chain, so the order is ending_bg, title_bg, FALLBACK_TITLE, then "" when
// none of them exists.
std::string DataManager::ending_bg_path() const {
    if (auto path = _art_entry(member(art_map, "ending_bg")); !path.empty()) return path;
    return title_bg_path();
}

std::string DataManager::boss_portrait_path() const {
    if (auto path = _art_entry(member(art_map, "boss_portrait")); !path.empty()) return path;
    for (std::string_view fallback : FALLBACK_BOSS) {
        if (auto path = _existing(std::string(fallback)); !path.empty()) return path;
    }
    return "";
}

std::string DataManager::boss_expression_path(std::string_view kind) const {
    if (auto path = _art_entry(member(rec::object(art_map, "boss_expressions"), kind)); !path.empty()) return path;
    return boss_portrait_path();
}

// No fallback here: a story without a usable entry gets "".
std::string DataManager::story_art(std::string_view story_id) const {
    return _art_entry(member(rec::object(art_map, "story_art"), story_id));
}
