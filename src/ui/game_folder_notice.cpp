/*
 * Builds the player's explanation for running on built-in content: it resolves the searched
 * folder, probes it for data/ and assets/, adds the load errors already recorded in data, and
 * joins the findings into one line.
 */
#include "ui/game_folder_notice.h"

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <vector>

#include "game/data_manager.h"
#include "ui/text_format.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t SHOWN_PROBLEMS = 3;

// u8string() gives a std::string in C++17 and a std::u8string in C++20; the cast accepts both.
std::string utf8(const fs::path& p) {
    const auto u8 = p.u8string();
    return std::string(reinterpret_cast<const char*>(u8.c_str()), u8.size());
}

// With an error_code, a missing or unreadable path answers false instead of throwing.
bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

bool on_fallback_content(const DataManager& data) { return data.uses_builtin_dish(); }

std::string game_folder_notice(const DataManager& data) {
    if (!on_fallback_content(data)) return "";
    std::error_code ec;
    fs::path dir = fs::absolute(data.game_dir(), ec);
    if (ec) dir = data.game_dir();
    dir = dir.lexically_normal();

    std::vector<std::string> problems;
    if (!is_dir(dir / "data")) {
        problems.push_back("缺少 data/ 文件夹");
    } else {
        for (std::size_t i = 0; i < data.load_errors.size() && i < SHOWN_PROBLEMS; ++i)
            problems.push_back(data.load_errors[i]);
        // With five errors the first three are listed, then this entry gives the total, 5, not the
        // remaining 2.
        if (data.load_errors.size() > SHOWN_PROBLEMS)
            problems.push_back(text_format("等共 %d 处问题", {static_cast<rec::Whole>(data.load_errors.size())}));
        if (data.load_errors.empty()) problems.push_back("data/dishes.json 里没有一道菜");
    }
    if (!is_dir(dir / "assets")) problems.push_back("缺少 assets/ 文件夹（图片、声音和字体）");

    std::string joined;
    for (const std::string& p : problems) joined += (joined.empty() ? "" : "；") + p;
    return "没有找到可用的游戏数据，现在运行的是内置的备用内容。\n"
           "查找的文件夹：" + utf8(dir) + "\n" +
           joined + "\n"
           "存档保持原样：这时不能继续游戏，新游戏也不会存档。可用环境变量 ZHUOYU_GAME_DIR 指定游戏文件夹。";
}
