/*
 * Makes the settings and services in the order the header declares them, as later ones take
 * references to earlier ones, and opens the window from those settings. The caller owns the
 * window, while the settings keep callbacks that reach it.
 */
#include "ui/boot.h"

#include <algorithm>

#include "engine/audio_backend.h"
#include "engine/platform.h"
#include "engine/window.h"
#include "ui/ui_kit.h"

Boot::Boot(const std::filesystem::path& game_dir, const std::filesystem::path& user_dir,
           std::unique_ptr<AudioBackend> backend, std::ostream& out, std::ostream& err)
    : settings(user_dir, err),
      data(game_dir, out, err),
      state(data),
      saves(user_dir, out, err),
      audio(settings, game_dir, std::move(backend), out),
      services{data, state, saves, audio, settings},
      game_dir_(game_dir) {
    UiKit::set_game_dir(game_dir);
    // decided before the import below, which would otherwise write the file
    const auto& args = user_args();
    settings.write_to_disk = std::find(args.begin(), args.end(), "--capture-all") == args.end();
    // the first start with a settings file takes over what an older save had switched off
    if (!settings.existed() && saves.has_save()) {
        settings.import_save_switches(saves.load_dict());
        // The sound service read its volumes when it was made, before the import, so it must read
        // them again.
        audio.apply_settings();
    }
}

Boot::~Boot() = default;

std::unique_ptr<Window> Boot::open_window() {
    auto window = std::make_unique<Window>("灼语食堂", Vec2{1280, 720}, settings.window_w, settings.window_h);
    // A window that failed is returned as it is, before any callback is tied to it.
    if (!window->ok()) return window;
    window->set_icon(game_dir_ / "assets/sprites/icon/zhuoyu_64.png");
    window->set_minimum_size(Settings::MIN_WINDOW_W, Settings::MIN_WINDOW_H);
    // The stored place is used only when both coordinates are known.
    if (settings.window_x && settings.window_y)
        window->place({*settings.window_x, *settings.window_y, settings.window_w, settings.window_h});
    window->set_fullscreen(settings.fullscreen);
    // The callbacks hold a plain pointer and do not keep the window alive, so they may be called
    // only while it exists.
    Window* shown = window.get();
    settings.window_fullscreen = [shown] { return shown->fullscreen(); };
    settings.set_window_fullscreen = [shown](bool on) { shown->set_fullscreen(on); };
    return window;
}
