// What a still screen costs: the real game started on its title and left alone, against
// a bare SDL loop that clears, draws one label and presents at 60 Hz, each in its own
// process. After a warm-up the CPU time (every thread) over the measured seconds is
// read from /proc; prints the cores each used (1.0 = one core busy), medians over the
// runs, and the ratio.
//
//   build/tools/bench_idle [--runs N] [--seconds S] [--warmup S]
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

int bare_loop() {
    const fs::path font_file = game_files() / "assets/fonts/game_font.ttf";
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    TTF_Font* font = TTF_OpenFont(font_file.string().c_str(), 28);
    if (!r || !font) return 1;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "灼语食堂", SDL_Color{255, 255, 255, 255});
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    for (;;) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        SDL_SetRenderDrawColor(r, 30, 20, 15, 255);
        SDL_RenderClear(r);
        if (t) {
            SDL_Rect dst{100, 100, s->w, s->h};
            SDL_RenderCopy(r, t, nullptr, &dst);
        }
        SDL_RenderPresent(r);
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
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
    if (argc == 2 && std::strcmp(argv[1], "--bare-loop") == 0) return bare_loop();
    int runs = 3;
    double seconds = 10, warmup = 3;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? std::atof(argv[++i]) : 0.0; };
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, static_cast<int>(next()));
        else if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1.0, next());
        else if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::max(0.0, next());
        else {
            std::fprintf(stderr, "usage: bench_idle [--runs N] [--seconds S] [--warmup S]\n");
            return 2;
        }
    }
    const std::string self_path = bench::self_exe();
    if (self_path.empty()) return 2;
    const char* self = self_path.c_str();
    std::string user = (fs::temp_directory_path() / ("zhuoyu_bench_idle_" + std::to_string(getpid()))).string();
    fs::create_directories(user);
    setenv("ZHUOYU_USER_DIR", user.c_str(), 1);
    setenv("ZHUOYU_GAME_DIR", game_files().string().c_str(), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<double> game, bare;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(measure({self, "--bare-loop"}, warmup, seconds));
        game.push_back(measure({ZHUOYU_GAME_EXE}, warmup, seconds));
        if (bare.back() < 0 || game.back() < 0) {
            std::fprintf(stderr, "bench_idle: a run failed (%s did not start or ended before its time was up)\n",
                         bare.back() < 0 ? "the bare loop" : "the game");
            return 1;
        }
    }
    std::error_code ec;
    fs::remove_all(user, ec);
    std::printf("still title, %.0f s after a %.0f s warm-up, medians of %d runs\n", seconds, warmup, runs);
    std::printf("%-22s %8.3f cores\n", "bare 60 Hz loop", bench::median(bare));
    std::printf("%-22s %8.3f cores  (%.1f %% of one core; budget 3 %%)\n", "game, still title", bench::median(game),
                100 * bench::median(game));
    std::printf("%-22s %8.2f\n", "ratio game/bare", bench::median(bare) > 0 ? bench::median(game) / bench::median(bare) : 0.0);
    return 0;
}
