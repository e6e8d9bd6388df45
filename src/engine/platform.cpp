#include "engine/platform.h"

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <system_error>

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_platform.h>
#include <SDL_stdinc.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef _WIN32
#include <windows.h>   // lean and without min/max macros: the Windows build defines both

#include <cstdio>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fs = std::filesystem;

namespace {

// SDL and the environment speak UTF-8; a path built from char8_t keeps that on Windows too.
fs::path path_from_utf8(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

// "…/灼语食堂/" has an empty filename and so the wrong parent; drop the separator.
fs::path without_trailing_separator(fs::path p) {
    while (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

// An environment variable that is set and not empty.
const char* env_value(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// SDL hands out strings that it allocated; take a copy and free them.
fs::path take_sdl_path(char* raw) {
    if (!raw) return {};
    fs::path p = without_trailing_separator(path_from_utf8(raw));
    SDL_free(raw);
    return p;
}

std::vector<std::string> g_user_args;
bool g_quit_requested = false;
int g_quit_status = 0;

}  // namespace

bool make_dirs(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return is_dir(dir);
}

fs::path user_data_dir() {
    if (const char* forced = env_value("ZHUOYU_USER_DIR")) {
        fs::path dir = without_trailing_separator(path_from_utf8(forced));
        if (!make_dirs(dir)) std::cerr << "无法创建用户目录：" << forced << "\n";
        return dir;
    }
    // An empty organisation is left out of the path; SDL creates the directory.
    fs::path dir = take_sdl_path(SDL_GetPrefPath("", "灼语食堂"));
    if (!dir.empty()) return dir;
    std::cerr << "无法取得用户目录：" << SDL_GetError() << "\n";
    std::error_code ec;
    return fs::current_path(ec);
}

fs::path find_game_dir_from(const fs::path& exe_dir) {
    constexpr int PARENT_LEVELS = 3;
    const fs::path start = without_trailing_separator(exe_dir);
    std::vector<fs::path> candidates{start, start.parent_path() / "share" / "zhuoyu",
                                     start.parent_path() / "share" / "games" / "zhuoyu"};
    fs::path up = start;
    for (int i = 0; i < PARENT_LEVELS && up.has_relative_path(); ++i) {
        up = up.parent_path();
        candidates.push_back(up);
    }
    for (const fs::path& c : candidates) {
        if (is_dir(c / "data")) return c;
    }
    return {};
}

fs::path game_dir() {
    if (const char* forced = env_value("ZHUOYU_GAME_DIR")) {
        return without_trailing_separator(path_from_utf8(forced));
    }
    fs::path exe_dir = take_sdl_path(SDL_GetBasePath());
    if (!exe_dir.empty()) {
        fs::path found = find_game_dir_from(exe_dir);
        if (!found.empty()) return found;
    }
    std::error_code ec;
    return fs::current_path(ec);
}

void set_user_args(int argc, char** argv) {
    g_user_args.clear();
    bool separator_seen = false;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        std::string_view arg = argv[i];
        if (arg == "--" && !separator_seen) {
            separator_seen = true;
            continue;
        }
        g_user_args.emplace_back(arg);
    }
}

const std::vector<std::string>& user_args() { return g_user_args; }

#ifdef __EMSCRIPTEN__
namespace {
std::function<void()> g_persist_failed;
}

extern "C" EMSCRIPTEN_KEEPALIVE void zhuoyu_persist_failed() {
    if (g_persist_failed) g_persist_failed();
}

// The page mounted the browser's storage over SDL's preference folder; a copy asked
// for while one runs follows it, so the last write always lands. Each copy takes the
// whole folder, so a failure is told through the last handler given: a settings copy
// that fails has lost the save's copy too.
void persist_user_files(std::function<void()> failed) {
    if (failed) g_persist_failed = std::move(failed);
    EM_ASM({
        var sync = Module.zhuoyuSync || (Module.zhuoyuSync = {busy : false, again : false, done : 0, failed : 0});
        function run() {
            sync.busy = true;
            FS.syncfs(false, function(err) {
                sync.busy = false;
                sync.done++;
                if (err) {
                    sync.failed++;
                    console.warn('无法写入浏览器存储：' + (err.message || err));
                    _zhuoyu_persist_failed();
                }
                if (sync.again) {
                    sync.again = false;
                    run();
                }
            });
        }
        if (Module.zhuoyuNoStorage) {
            sync.done++;
            sync.failed++;
            _zhuoyu_persist_failed();
        } else if (sync.busy) {
            sync.again = true;
        } else {
            run();
        }
    });
}
#else
void persist_user_files(std::function<void()>) {}
#endif

#if defined(__GLIBC__)
void release_free_memory() { malloc_trim(0); }
#else
void release_free_memory() {}
#endif

#ifdef _WIN32
void attach_console() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && !AllocConsole()) return;
    // a GUI program starts without standard streams: point them at the console
    std::FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
    SetConsoleOutputCP(CP_UTF8);
    std::cout.clear();
    std::cerr.clear();
}
#else
void attach_console() {}
#endif

bool is_mobile() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

void request_quit(int status) {
    if (g_quit_requested) return;
    g_quit_requested = true;
    g_quit_status = status;
}

bool quit_requested() { return g_quit_requested; }

int quit_status() { return g_quit_status; }

void clear_quit_request() {
    g_quit_requested = false;
    g_quit_status = 0;
}
