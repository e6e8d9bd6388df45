// What a still screen costs: the real game in a real window, brought to each still
// screen (title, the story waiting on a line, the day card, a customer waiting for a
// reply, the pause, the help, the settlement, the shop) and left to its own loop,
// against a bare SDL2 + SDL2_ttf program that draws one label and then waits on events,
// each in its own process. After a warm-up the CPU time (every thread) over the measured
// seconds is read from /proc; prints the share of one core each used, medians over the
// runs.
//
//   build/tools/bench_idle [--runs N] [--seconds S] [--warmup S] [--screen NAME]
// Needs a display (run it under xvfb-run). The game gets a fresh user directory and the
// dummy sound driver unless SDL_AUDIODRIVER says otherwise.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_bare.h"
#include "bench_game.h"
#include "bench_support.h"


extern char** environ;
namespace fs = std::filesystem;

namespace {

fs::path game_files() {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR"); env && *env) return env;
    return ZHUOYU_DEFAULT_GAME_DIR;
}

// utime + stime of a process, in seconds (all its threads).
double cpu_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // fields after the name: state(3) ... utime(14) stime(15)
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The twin: a window with one label, drawn once and again only when the window asks,
// waiting on events in between.
int bare_wait() {
    const fs::path font_file = game_files() / "assets/fonts/game_font.ttf";
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    const bench::BareWindow bare = bench::open_bare_window();
    SDL_Renderer* r = bare.renderer;
    TTF_Font* font = TTF_OpenFont(font_file.string().c_str(), 28);
    if (!r || !font) return 1;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "灼语食堂", SDL_Color{255, 255, 255, 255});
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    auto draw = [&] {
        SDL_SetRenderDrawColor(r, 30, 20, 15, 255);
        SDL_RenderClear(r);
        if (t) {
            SDL_Rect dst{100, 100, s->w, s->h};
            SDL_RenderCopy(r, t, nullptr, &dst);
        }
        SDL_RenderPresent(r);
    };
    draw();
    for (SDL_Event e; SDL_WaitEvent(&e);) {
        if (e.type == SDL_QUIT) return 0;
        if (e.type == SDL_WINDOWEVENT) draw();
    }
    return 0;
}

// The real game in its window, brought to a still screen, then left to its own loop.
int still_screen(const std::string& name) {
    bench::Game game(game_files());
    if (!game.ok() || !game.reach(name)) return 1;
    return game.window.run(game.tree);
}

// Cores used by a spawned program between warm-up and the end of the measured time.
double measure(std::vector<std::string> args, double warmup, double seconds) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    std::this_thread::sleep_for(std::chrono::duration<double>(warmup));
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpu_of(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double c1 = cpu_of(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int status = 0;
    // one that ended by itself (no window could open) measured nothing
    const bool ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (ended || c0 < 0 || c1 < 0) return -1;
    return (c1 - c0) / wall;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare-wait") == 0) return bare_wait();
    if (argc == 3 && std::strcmp(argv[1], "--still") == 0) return still_screen(argv[2]);
    int runs = 3;
    double seconds = 6, warmup = 3;
    std::vector<std::string> screens = {"title", "story", "day_card", "customer_waiting", "pause", "help", "settlement", "shop"};
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? std::atof(argv[++i]) : 0.0; };
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, static_cast<int>(next()));
        else if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1.0, next());
        else if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::max(0.0, next());
        else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) screens = {argv[++i]};
        else {
            std::fprintf(stderr, "usage: bench_idle [--runs N] [--seconds S] [--warmup S] [--screen NAME]\n");
            return 2;
        }
    }
    const std::string self_path = bench::self_exe();
    if (self_path.empty()) return 2;
    setenv("ZHUOYU_GAME_DIR", game_files().string().c_str(), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::printf("still screens, %.0f s each after a %.0f s warm-up, medians of %d runs (budget 1 %% of a core)\n",
                seconds, warmup, runs);
    std::vector<std::pair<std::string, std::vector<std::string>>> kinds = {{"bare (waits on events)", {self_path, "--bare-wait"}}};
    for (const std::string& name : screens) kinds.push_back({name, {self_path, "--still", name}});
    int status = 0;
    for (auto& [label, args] : kinds) {
        std::vector<double> used;
        for (int i = 0; i < runs; ++i) {
            std::string user = (fs::temp_directory_path() / "zhuoyu_bench_idle_XXXXXX").string();
            if (!mkdtemp(user.data())) return 1;
            setenv("ZHUOYU_USER_DIR", user.c_str(), 1);
            used.push_back(measure(args, warmup, seconds));
            std::error_code ec;
            fs::remove_all(user, ec);
            if (used.back() < 0) break;
        }
        if (used.back() < 0) {
            std::printf("%-24s   (did not start, or ended before its time was up)\n", label.c_str());
            status = 1;
            continue;
        }
        std::printf("%-24s %7.2f %% of a core\n", label.c_str(), 100 * bench::median(used));
        std::fflush(stdout);
    }
    return status;
}
