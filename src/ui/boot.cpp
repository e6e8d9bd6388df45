#include "ui/boot.h"

#include "engine/audio_backend.h"
#include "ui/ui_kit.h"

Boot::Boot(const std::filesystem::path& game_dir, const std::filesystem::path& user_dir,
           std::unique_ptr<AudioBackend> backend, std::ostream& out, std::ostream& err)
    : settings(user_dir, err),
      data(game_dir, out, err),
      state(data),
      saves(user_dir, out, err),
      audio(settings, game_dir, std::move(backend), out),
      services{data, state, saves, audio, settings} {
    UiKit::set_game_dir(game_dir);
    // the first start with a settings file takes over what an older save had switched off
    if (!settings.existed() && saves.has_save()) {
        settings.import_save_switches(saves.load_dict());
        audio.apply_settings();
    }
}
