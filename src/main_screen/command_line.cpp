/*
 * Decides from the arguments alone whether the program ends at once, and with which exit code. A
 * first pass refuses an option missing from the known list; a second answers the first version or
 * help request it meets. With neither, the empty result lets the game start.
 */
#include "main_screen/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "version.h"

const char* const COMMAND_LINE_HELP = R"(用法：zhuoyu [选项]

选项：
  --capture-all   依次走过每个画面并截图，写入用户目录的 shots/，不动玩家的存档和设置
  --console       在 Windows 上把日志显示在启动它的命令行窗口里
  --version       显示版本后退出
  --help, -h      显示本说明后退出

环境变量：
  ZHUOYU_GAME_DIR   放 data/ 和 assets/ 的游戏目录（默认从程序所在的位置找）
  ZHUOYU_USER_DIR   用户目录，放存档和截图（默认 SDL 的偏好目录，Linux 上是 ~/.local/share/灼语食堂）
  SDL_VIDEODRIVER   视频驱动；没有显示器时只有指定 dummy 或 offscreen 才会运行（例如截图）
  SDL_AUDIODRIVER   音频驱动；指定 dummy 时无声运行
  ZHUOYU_EXIT_AFTER_FIRST_FRAME   显示第一帧后就退出（测启动时间用）

用户目录里的文件：
  zhuoyu_save.json       存档
  zhuoyu_save.json.bak   上一次的存档
  zhuoyu_settings.json   设置（音量、全屏、辅助模式、按键提示，窗口的大小和位置）
  shots/                 --capture-all 的截图
)";

namespace {
// Matched as whole words, so "--help=1" is unknown. A new option must be added here as well as to
// the help text, or the first pass refuses it with code 2.
constexpr std::array<std::string_view, 5> KNOWN = {"--capture-all", "--console", "--version", "--help", "-h"};
}

std::optional<int> answer_command_line(const std::vector<std::string>& args,
                                       std::ostream& out, std::ostream& err) {
    // A bad option wins over --help or --version given with it: the line was mistyped.
    for (const std::string& arg : args) {
        if (std::find(KNOWN.begin(), KNOWN.end(), arg) == KNOWN.end()) {
            err << "zhuoyu: unknown option '" << arg << "'\n\n" << COMMAND_LINE_HELP;
            return 2;
        }
    }
    for (const std::string& arg : args) {
        if (arg == "--version") {
            out << "zhuoyu " << GAME_VERSION << "\n";
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            out << "灼语食堂 " << GAME_VERSION << "\n" << COMMAND_LINE_HELP;
            return 0;
        }
    }
    return std::nullopt;
}
