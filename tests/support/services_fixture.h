// The four services over a chosen game directory, with the save file in a fresh
// temporary user directory and the sound service on the silent backend. Panels,
// screens and the main screen are tested over these, exactly as the game makes them.
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/settings.h"
#include "ui/ui_kit.h"

namespace test_support {

// A temporary directory removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// The build's game folder: the repository's data/ and the assets the build made.
std::filesystem::path shipped_game_dir();

struct ServicesFixture {
    explicit ServicesFixture(std::filesystem::path game_dir = shipped_game_dir(), std::uint64_t seed = 7);
    ~ServicesFixture();
    ServicesFixture(const ServicesFixture&) = delete;
    ServicesFixture& operator=(const ServicesFixture&) = delete;

    std::ostringstream out;  // start-up lines of the catalogue and the sound service
    std::ostringstream err;
    TempDir user_dir;
    Settings settings;
    DataManager data;
    GameState state;
    SaveManager saves;
    AudioManager audio;
    Services services;
};

}  // namespace test_support
