// Start-up against its bare twin, each in a fresh process: the game's own start (the
// services with the real sound device, then the window and the main screen as main()
// opens them, the first title frame presented) against a bare program that opens SDL,
// SDL_ttf, a window with the same renderer, the same font file, draws one label and
// presents once. For each: wall time
// from the spawn to the first present, CPU time (every thread) and peak resident size,
// medians over the runs, and the ratios.
//
//   build/tools/bench_startup [--runs N]
// Needs a display (run it under xvfb-run); the sound goes to SDL's dummy driver unless
// SDL_AUDIODRIVER says otherwise. The game files come from $ZHUOYU_GAME_DIR, else from
// the build's game folder. With ZHUOYU_BENCH_PHASES set, a child run by hand
// (`bench_startup --child game` or `--child bare`) tells on stderr when each step ended.
#include <SDL.h>
#include <SDL_ttf.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"

#include "engine/audio_backend.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "main_screen/game_start.h"
#include "main_screen/main_screen.h"
#include "ui/boot.h"
#include "ui/ui_kit.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

fs::path game_files() {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR"); env && *env) return env;
    return ZHUOYU_DEFAULT_GAME_DIR;
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long max_rss_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// What a child tells its parent once its first frame is on screen.
void report() {
    std::printf("PRESENTED cpu=%.4f maxrss_kb=%ld\n", cpu_seconds(), max_rss_kb());
    std::fflush(stdout);
}

// With ZHUOYU_BENCH_PHASES set, the child tells on stderr when each step of its start ended.
void phase(const char* what) {
    static const bool on = std::getenv("ZHUOYU_BENCH_PHASES") != nullptr;
    static const auto t0 = std::chrono::steady_clock::now();
    if (on)
        std::fprintf(stderr, "%-20s %7.1f ms  cpu %7.1f ms\n", what,
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                     cpu_seconds() * 1000);
}

int child_game() {
    const fs::path dir = game_files();
    fs::path user = fs::temp_directory_path() / ("zhuoyu_bench_startup_" + std::to_string(getpid()));
    fs::create_directories(user);
    {
        // the game's own start, as main() makes it
        std::ostringstream out, err;
        phase("start");
        auto backend = open_audio_backend(err);
        phase("sound device");
        Boot boot(dir, user, std::move(backend), out, err);
        phase("services");
        GameStart game = open_game(boot);
        if (!game.window->ok()) {
            std::fprintf(stderr, "no window: %s\n", game.window->error().c_str());
            return 1;
        }
        phase("window, main screen");
        SceneTree tree;
        tree.clear_color = UiKit::C_BG;
        tree.focus.style = UiKit::stylebox({0, 0, 0, 0}, 10, 3, UiKit::C_GOLD_LIGHT);
        tree.root().add_child(std::move(game.screen));
        game.window->frame(tree, 1.0 / 60);
        phase("first frame");
        report();
    }
    std::error_code ec;
    fs::remove_all(user, ec);
    return 0;
}

int child_bare() {
    const fs::path font_file = game_files() / "assets/fonts/game_font.ttf";
    phase("start");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return 1;
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    phase("window");
    TTF_Font* font = TTF_OpenFont(font_file.string().c_str(), 28);
    if (!font) return 1;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "灼语食堂", SDL_Color{255, 255, 255, 255});
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    SDL_SetRenderDrawColor(r, 30, 20, 15, 255);
    SDL_RenderClear(r);
    if (t) {
        SDL_Rect dst{100, 100, s->w, s->h};
        SDL_RenderCopy(r, t, nullptr, &dst);
    }
    SDL_RenderPresent(r);
    phase("first frame");
    report();
    if (t) SDL_DestroyTexture(t);
    if (s) SDL_FreeSurface(s);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}

struct Run {
    double wall = 0, cpu = 0;
    long rss_kb = 0;
    bool ok = false;
};

// Spawns this program as a child of the given kind; wall time to its first present.
Run measure(const char* self, const char* kind) {
    Run run;
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fd[0]);
    std::string a0 = self, a1 = "--child", a2 = kind;
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fd[1]);
    if (rc != 0) {
        close(pipe_fd[0]);
        return run;
    }
    std::string line;
    char c = 0;
    while (read(pipe_fd[0], &c, 1) == 1) {
        if (c == '\n') {
            if (line.rfind("PRESENTED", 0) == 0) break;
            line.clear();
        } else {
            line += c;
        }
    }
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.ok = std::sscanf(line.c_str(), "PRESENTED cpu=%lf maxrss_kb=%ld", &run.cpu, &run.rss_kb) == 2;
    // drain and reap
    while (read(pipe_fd[0], &c, 1) == 1) {
    }
    close(pipe_fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.ok = false;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (std::strcmp(argv[2], "game") == 0) return child_game();
        if (std::strcmp(argv[2], "bare") == 0) return child_bare();
        return 2;
    }
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_startup [--runs N]\n");
            return 2;
        }
    }
    const std::string self_path = bench::self_exe();
    if (self_path.empty()) return 2;
    const char* self = self_path.c_str();
    std::vector<double> wall[2], cpu[2], rss[2];
    const char* kinds[2] = {"bare", "game"};
    // alternated, so a noisy moment hits both
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 2; ++k) {
            Run r = measure(self, kinds[k]);
            if (!r.ok) {
                std::fprintf(stderr, "bench_startup: the %s child failed\n", kinds[k]);
                return 1;
            }
            wall[k].push_back(r.wall * 1000);
            cpu[k].push_back(r.cpu * 1000);
            rss[k].push_back(static_cast<double>(r.rss_kb) / 1024.0);
        }
    std::printf("%-8s %12s %12s %14s   (medians of %d runs)\n", "", "wall_ms", "cpu_ms", "peak_rss_mib", runs);
    for (int k = 0; k < 2; ++k)
        std::printf("%-8s %12.1f %12.1f %14.1f\n", kinds[k], bench::median(wall[k]), bench::median(cpu[k]), bench::median(rss[k]));
    std::printf("%-8s %12.2f %12.2f %14.2f   (budget 1.3)\n", "ratio", bench::median(wall[1]) / bench::median(wall[0]),
                bench::median(cpu[1]) / bench::median(cpu[0]), bench::median(rss[1]) / bench::median(rss[0]));
    return 0;
}
