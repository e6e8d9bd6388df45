// The four services made in their fixed order (none calls another while being made):
// the catalogue prints its report, the game state seeds its generator, the save service
// copies an older save over, the sound service loads the sounds; then the kit looks up
// pictures and the font in the same game folder. The game and the tools start this way.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/settings.h"

class AudioBackend;
class Window;

class Boot final {
public:
    Boot(const std::filesystem::path& game_dir, const std::filesystem::path& user_dir,
         std::unique_ptr<AudioBackend> backend, std::ostream& out, std::ostream& err);
    Boot(const Boot&) = delete;
    Boot& operator=(const Boot&) = delete;
    ~Boot();

    // The game's window where the player left it (size, place and fullscreen from the
    // settings), no smaller than every text needs, with its icon; check ok() first.
    std::unique_ptr<Window> open_window();

    Settings settings;   // first: the sound and the first frame already follow it
    DataManager data;
    GameState state;
    SaveManager saves;
    AudioManager audio;
    Services services;

private:
    std::filesystem::path game_dir_;
};
