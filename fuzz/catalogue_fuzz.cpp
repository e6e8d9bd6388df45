// Arbitrary bytes through the real catalogue load, then every lookup.
//
// The input is split at NUL bytes (which valid JSON never holds) into the texts of the
// data files, in load order; an empty piece or a piece past the end is a missing file.
// Art lookups run against a small game directory made once in the temp folder, so
// the chains meet real files as well as missing ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "game/data_manager.h"

namespace {

namespace fs = std::filesystem;

// Removes the art directory when the process ends normally.
struct ArtDir {
    fs::path path;
    ArtDir() {
        std::error_code ec;
        path = fs::temp_directory_path(ec) / ("zhuoyu_catalogue_fuzz_" + std::to_string(::getpid()));
        for (const char* rel : {"assets/sprites/backgrounds_v3/lobby_A.png",
                                "assets/sprites/characters/char_heziqian_front.png",
                                "assets/sprites/dishes/dish_egg_rice.png", "assets/sprites/art/one.png"}) {
            fs::create_directories((path / rel).parent_path(), ec);
            std::ofstream(path / rel) << "png";
        }
    }
    ~ArtDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& art_dir() {
    static const ArtDir dir;
    return dir.path;
}

std::vector<std::string_view> split(std::string_view input) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < DataManager::data_files().size()) {
        auto cut = input.find('\0');
        if (cut == std::string_view::npos) break;
        pieces.push_back(input.substr(0, cut));
        input.remove_prefix(cut + 1);
    }
    pieces.push_back(input);
    return pieces;
}

// Copies recurse, so a record that survived the load must also survive a caller's copy.
std::size_t touch(const Record& r) {
    Record copy = r;
    return copy.size() + rec::text(copy, "id").size() + rec::text(copy, "name").size();
}

const std::vector<rec::Whole> LEVELS = {
    std::numeric_limits<rec::Whole>::min(), -1, 0, 1, 2, 3, 7, 10, 11, std::numeric_limits<rec::Whole>::max()};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto pieces = split(input);
    const auto& files = DataManager::data_files();
    auto reader = [&](std::string_view rel_path, std::string& text) {
        for (std::size_t i = 0; i < files.size() && i < pieces.size(); ++i) {
            if (files[i] == rel_path && !pieces[i].empty()) {
                text.assign(pieces[i]);
                return true;
            }
        }
        return false;
    };
    std::ostream quiet(nullptr);  // a stream without a buffer drops everything
    DataManager dm(art_dir(), reader, quiet, quiet);

    std::size_t sink = dm.load_errors.size();
    std::vector<std::string> recent;
    auto ask = [&](const std::string& id) {
        sink += touch(dm.dish(id)) + touch(dm.customer(id)) + touch(dm.ingredient(id)) + touch(dm.dialogue(id)) +
                touch(dm.story_entry(id)) + touch(dm.staff(id)) + touch(dm.equipment(id));
        sink += dm.has_dish(id) + dm.dish_name(id).size() + dm.ingredient_name(id).size();
        sink += dm.dish_icon(id).size() + dm.ingredient_icon(id).size() + dm.character_path(id).size() +
                dm.character_texture(id, id).size();
        sink += dm.dialogue_candidates(id, recent).size();
        sink += dm.background_for_stage(id).size() + dm.boss_expression_path(id).size() + dm.story_art(id).size();
        recent.push_back(id);
    };
    for (const auto* list : {&dm.ingredient_list, &dm.dish_list, &dm.customer_list, &dm.dialogues, &dm.levels,
                             &dm.staff_list, &dm.rival_events, &dm.equipment_list, &dm.rival_taunts}) {
        for (const auto& r : *list) {
            sink += touch(r);
            ask(rec::text(r, "id"));
            sink += rec::text(r, "character").size();
        }
    }
    for (const auto& [id, entry] : dm.story) {
        sink += touch(entry);
        ask(id);
    }
    for (const char* id : {"", "egg_rice", "regular", "A", "angry", "ch1", "../x", "/x"}) ask(id);
    for (rec::Whole lv : LEVELS) {
        sink += touch(dm.level_cfg(lv)) + touch(dm.rival_taunt(lv)) + dm.rival_candidates(lv).size();
    }
    sink += dm.title_bg_path().size() + dm.ending_bg_path().size() + dm.boss_portrait_path().size();
    for (const auto& [key, value] : dm.art_map.items()) {
        sink += dm.asset_exists(key) + touch(value);
    }
    // the answer must be used, or the optimiser may drop the lookups
    volatile std::size_t keep = sink;
    (void)keep;
    return 0;
}
