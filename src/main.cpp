// Creates the four services in their fixed order, then the window and the main screen
// above them, and runs the frame loop.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "main_screen/game_start.h"
#include "main_screen/main_screen.h"
#include "ui/boot.h"
#include "ui/settings.h"
#include "ui/ui_kit.h"
#include "version.h"

namespace {

// Moves the music fades and the silent voices on the game clock, once a frame.
class AudioClock final : public Node {
public:
    explicit AudioClock(AudioManager& audio) : audio_(audio) {}
    void process(double dt) override { audio_.advance(dt); }

private:
    AudioManager& audio_;
};

constexpr const char* HELP = R"(用法：zhuoyu [选项]

选项：
  --capture-all   依次走过每个画面并截图，写入用户目录的 shots/，不动玩家的存档
  --version       显示版本后退出
  --help, -h      显示本说明后退出

环境变量：
  ZHUOYU_GAME_DIR   放 data/ 和 assets/ 的游戏目录（默认从程序所在的位置找）
  ZHUOYU_USER_DIR   用户目录，放存档和截图（默认 SDL 的偏好目录，Linux 上是 ~/.local/share/灼语食堂）
  SDL_VIDEODRIVER   视频驱动；没有显示器时只有指定 dummy 或 offscreen 才会运行（例如截图）
  SDL_AUDIODRIVER   音频驱动；指定 dummy 时无声运行

用户目录里的文件：
  zhuoyu_save.json       存档
  zhuoyu_save.json.bak   上一次的存档
  zhuoyu_settings.json   设置（音量、全屏、辅助模式、按键提示，窗口的大小和位置）
  shots/                 --capture-all 的截图
)";

// --version and --help answer on the terminal and end the program before anything
// opens or is written; true when one of them was given.
bool answered_on_terminal(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--version") {
            std::cout << "zhuoyu " << GAME_VERSION << "\n";
            return true;
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << "灼语食堂 " << GAME_VERSION << "\n" << HELP;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    set_user_args(argc, argv);
    if (answered_on_terminal(user_args())) return 0;
    const auto dir = game_dir();

    Boot boot(dir, user_data_dir(), open_audio_backend(std::cerr), std::cout, std::cerr);
    boot.saves.files_changed = [&saves = boot.saves] {
        persist_user_files([&saves] { saves.report_write_failure("浏览器存储拒绝了写入"); });
    };

    // The window comes back where the player left it, no smaller than every text needs.
    Settings& settings = boot.settings;
    GameStart game = open_game(boot);
    Window& window = *game.window;
    if (!window.ok()) {
        std::cerr << "无法打开窗口：" << window.error() << "\n";
        return 1;
    }
    settings.files_changed = [] { persist_user_files([] {}); };

    SceneTree tree;
    tree.clear_color = UiKit::C_BG;
    tree.focus.style = UiKit::stylebox({0, 0, 0, 0}, 10, 3, UiKit::C_GOLD_LIGHT);
    tree.root().add_child<AudioClock>(boot.audio);
    // The main screen sets its own theme, answers the close request and the phone's
    // move to the background, and on "--capture-all" runs the screenshot run instead.
    tree.root().add_child(std::move(game.screen));
    const int status = window.run(tree);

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
