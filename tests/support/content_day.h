// One new game's first day, played through the real main screen over a game folder
// whose data files may be damaged: whether the day could be played to its settlement.
// Header-only, so the content mutation tool and the tests share it without the test
// support library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "engine/audio_backend.h"
#include "engine/scene_tree.h"
#include "engine/software_screen.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "support/autoplay.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/settings.h"
#include "ui/ui_kit.h"

namespace content_day {

namespace fs = std::filesystem;

// A folder made at path and removed with the object.
struct TempFolder {
    fs::path path;
    explicit TempFolder(fs::path p) : path(std::move(p)) {
        std::error_code ec;
        fs::create_directories(path, ec);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// What became of the day.
struct Outcome {
    bool settled = false;        // the settlement of the first day was reached
    std::string report;          // the catalogue's start-up lines
    std::string errors;          // what the services wrote to the error log
    int customers = 0;           // served before the settlement
    std::string where;           // when not settled: the mode it stuck in
};

// A game folder at folder: the shipped data files, each replaced by its entry in
// replaced (nullopt: the file is missing), and the shipped assets linked in.
inline void make_game_folder(const fs::path& folder, const fs::path& shipped,
                             const std::map<std::string, std::optional<std::string>>& replaced) {
    fs::create_directories(folder / "data");
    for (std::string_view rel : DataManager::data_files()) {
        const std::string name(rel);
        auto it = replaced.find(name);
        if (it != replaced.end()) {
            if (it->second) std::ofstream(folder / name, std::ios::binary) << *it->second;
            continue;
        }
        std::error_code ec;
        fs::copy_file(shipped / name, folder / name, fs::copy_options::overwrite_existing, ec);
    }
    std::error_code ec;
    fs::create_directory_symlink(shipped / "assets", folder / "assets", ec);
}

// A new game over game_dir with its save in user_dir, played by autoplay's player up
// to the first settlement; nothing is drawn.
inline Outcome play_first_day(const fs::path& game_dir, const fs::path& user_dir, std::uint64_t seed = 1) {
    Outcome result;
    std::ostringstream out, err;
    Settings settings(user_dir, err);
    DataManager data(game_dir, out, err);
    GameState state(data);
    state.rng.seed(seed);
    SaveManager saves(user_dir, out, err);
    AudioManager audio(settings, game_dir, make_silent_audio_backend(), out);
    UiKit::set_game_dir(game_dir);
    Services services{data, state, saves, audio, settings};
    result.report = out.str();

    SoftwareScreen screen(1280, 720);
    SceneTree tree;
    tree.set_canvas(&screen.canvas());
    MainScreen& main = tree.root().add_child<MainScreen>(services);
    tree.advance(1.0 / 60);

    autoplay::Options opt;
    opt.seed = seed;
    opt.draw_every = 0;
    opt.think_steps = 1;
    opt.shop_every = 0;
    opt.pause_every = 0;
    autoplay::Player player(tree, screen.canvas(), main, state, audio, opt);
    result.settled = player.play_to_settlement() && main.mode() == MainScreen::Mode::SETTLE;
    result.customers = player.tally().customers;
    if (!result.settled) result.where = "mode " + std::to_string(static_cast<int>(main.mode()));
    result.errors = err.str();
    return result;
}

}  // namespace content_day
