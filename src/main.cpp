// Creates the four services in their fixed order, then the window and the main screen
// above them (with the screenshot run when asked for), and runs the frame loop.
#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "main_screen/capture_run.h"
#include "main_screen/command_line.h"
#include "main_screen/game_start.h"
#include "main_screen/main_screen.h"
#include "ui/boot.h"
#include "ui/game_folder_notice.h"
#include "ui/glyphs_ahead.h"
#include "ui/settings.h"
#include "ui/ui_kit.h"

namespace {

// Moves the music fades and the silent voices on the game clock, once a frame.
class AudioClock final : public Node {
public:
    explicit AudioClock(AudioManager& audio) : audio_(audio) {}
    void process(double dt) override { audio_.advance(dt); }

private:
    AudioManager& audio_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // a file-size limit must not end the game at its first log line or save: a short
    // write is told as what it is (the saves report it as a failed save)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    set_user_args(argc, argv);
    const auto& args = user_args();
    if (std::find(args.begin(), args.end(), "--console") != args.end()) attach_console();
    if (const auto status = answer_command_line(args, std::cout, std::cerr)) return *status;
    const auto dir = game_dir();

    // The display's driver starts first, while this is the only thread: its input method
    // reads the keyboard's compose table a character at a time through stdio, which
    // locks every read once a second thread exists. Made beside the services it cost
    // more CPU than it saved time. Then the services, in their order.
    struct VideoHold {
        bool held = false;
        ~VideoHold() {
            if (held) Window::release_video();
        }
    } video;   // first made, last gone: after the window
#ifndef __EMSCRIPTEN__
    video.held = Window::hold_video();
#endif
    AudioBackend* sound = nullptr;   // owned by the sound service
    std::unique_ptr<Boot> made;
    {
        auto backend = open_audio_backend_later(std::cerr);
        sound = backend.get();
        made = std::make_unique<Boot>(dir, user_data_dir(), std::move(backend), std::cout, std::cerr);
    }
    Boot& boot = *made;
    // the catalogue named the files it missed; this names the folder it looked in
    if (const std::string notice = game_folder_notice(boot.data); !notice.empty()) std::cerr << notice << "\n";
    boot.saves.files_changed = [&saves = boot.saves] {
        persist_user_files([&saves] { saves.report_write_failure("浏览器存储拒绝了写入"); });
    };

    // The window comes back where the player left it, no smaller than every text needs.
    Settings& settings = boot.settings;
    const bool capture = CaptureRun::requested();
    GameStart game = open_game(boot, capture ? MainScreen::Opening::STAGED : MainScreen::Opening::TITLE);
    Window& window = *game.window;
    if (!window.ok()) {
        std::cerr << "无法打开窗口：" << window.error() << "\n"
                  << "没有显示器时（例如截图）可以无界面运行：SDL_VIDEODRIVER=dummy zhuoyu --capture-all\n";
        return 1;
    }
    settings.files_changed = [] { persist_user_files([] {}); };

    SceneTree tree;
    tree.clear_color = UiKit::C_BG;
    tree.focus.style = UiKit::stylebox({0, 0, 0, 0}, 10, 3, UiKit::C_GOLD_LIGHT);
    tree.root().add_child<AudioClock>(boot.audio);
    // The main screen sets its own theme and answers the close request and the phone's
    // move to the background; on "--capture-all" the screenshot run plays it instead.
    if (capture) CaptureRun::attach(*game.screen, boot.services);
    tree.root().add_child(std::move(game.screen));
    const char* once = std::getenv("ZHUOYU_EXIT_AFTER_FIRST_FRAME");
    if (once && *once)
        tree.frame_drawn.connect(tree.root().life(), [&tree] {
            if (tree.drew()) request_quit(0);   // the loop ends once this frame is presented
        });
    // the sounds are decoded beside the game once its first frame shows, before a day
    // can open and play them, and the glyphs of the next screens are filled in (neither
    // in a start that ends there)
    std::unique_ptr<GlyphFill> glyphs;
    tree.frame_drawn.connect(tree.root().life(), [&tree, &boot, &glyphs, &window] {
        if (!tree.drew() || quit_requested()) return;
        boot.audio.decode_ahead_in_background();
        if (!glyphs) glyphs = fill_glyphs_ahead(boot.data, window.canvas().output_scale());
    });
    const int status = window.run(tree);
    // leaving waits for neither the fill (stopped between two glyphs) nor the sounds
    // not decoded yet (at most the one being decoded)
    glyphs.reset();
    sound->stop_decoding();
    if (once && *once) std::cout << "FIRST_FRAME_PRESENTED" << std::endl;   // the start-up benchmark's mark

    settings.fullscreen = window.fullscreen();
    if (!settings.fullscreen) {
        const Window::Placement p = window.placement();
        settings.window_x = p.x;
        settings.window_y = p.y;
        settings.window_w = std::max(p.w, Settings::MIN_WINDOW_W);
        settings.window_h = std::max(p.h, Settings::MIN_WINDOW_H);
    }
    settings.save();
    return status;
}
