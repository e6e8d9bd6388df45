// Input to the changed picture: the real game in its window (a customer waiting for a
// reply, everything still) and a bare SDL2 twin that repaints on each key or click, each
// in its own process. Keys and clicks go in through XTest, as from a keyboard and a
// mouse; the time from sending one to the first changed pixel in the middle of the
// window (read back from the X server) is the latency. The game gets Escape (the pause
// opens, then closes), F1 (the help opens, then closes) and a click on 设置 (the pause
// again); the twin the same keys and clicks. Between two inputs both sit still long
// enough for their loops to sleep. Prints median and max per input, medians of the runs.
//
//   build/tools/bench_latency [--rounds N]
// Needs an X display (Xvfb in tests). The game gets a fresh user directory and the
// dummy sound driver unless SDL_AUDIODRIVER says otherwise.
#include <SDL.h>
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
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_bare.h"
#include "bench_game.h"
#include "bench_latency_x11.h"
#include "bench_support.h"

extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path game_files() {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR"); env && *env) return env;
    return ZHUOYU_DEFAULT_GAME_DIR;
}

// Tells the parent which X window to watch.
void announce(SDL_Window* w) {
    std::printf("WINDOW %lu\n", xinput::window_of(w));
    std::fflush(stdout);
}

int child_game() {
    bench::Game game(game_files());
    if (!game.ok() || !game.reach("customer_waiting")) return 1;
    for (int i = 0; i < 30; ++i) game.step();
    announce(game.window.sdl_window());
    return game.window.run(game.tree);
}

// The twin: waits on events; a key or a click turns the window another colour at once.
int child_bare() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const bench::BareWindow bare = bench::open_bare_window();
    SDL_Window* w = bare.window;
    SDL_Renderer* r = bare.renderer;
    if (!r) return 1;
    int shade = 0;
    auto draw = [&] {
        SDL_SetRenderDrawColor(r, shade ? 200 : 30, 20, 15, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    };
    draw();
    announce(w);
    for (SDL_Event e; SDL_WaitEvent(&e);) {
        if (e.type == SDL_QUIT) return 0;
        if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN) shade ^= 1;
        if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_WINDOWEVENT) draw();
    }
    return 0;
}

struct Child {
    pid_t pid = 0;
    unsigned long window = 0;
};

Child spawn(const std::string& self, const char* kind) {
    Child c;
    int out[2];
    if (pipe(out) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string a0 = self, a1 = "--child", a2 = kind;
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    const int rc = posix_spawn(&c.pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        c.pid = 0;
        return c;
    }
    std::string line;
    for (char ch; read(out[0], &ch, 1) == 1;) {
        if (ch != '\n') {
            line += ch;
            continue;
        }
        unsigned long id = 0;
        if (std::sscanf(line.c_str(), "WINDOW %lu", &id) == 1) {
            c.window = id;
            break;
        }
        line.clear();
    }
    close(out[0]);
    return c;
}

void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "game") == 0) return child_game();
        if (std::strcmp(argv[2], "bare") == 0) return child_bare();
        return 2;
    }
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_latency [--rounds N]\n");
            return 2;
        }
    }
    if (!xinput::open()) {
        std::fprintf(stderr, "bench_latency: needs an X display with XTest\n");
        return 1;
    }
    const std::string self = bench::self_exe();
    std::string user = (fs::temp_directory_path() / "zhuoyu_bench_latency_XXXXXX").string();
    if (!mkdtemp(user.data())) return 1;
    setenv("ZHUOYU_USER_DIR", user.c_str(), 1);
    setenv("ZHUOYU_GAME_DIR", game_files().string().c_str(), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::map<std::string, std::vector<double>> times;
    int status = 0;
    for (const char* kind : {"bare", "game"}) {
        Child c = spawn(self, kind);
        if (!c.pid || !c.window) {
            std::fprintf(stderr, "bench_latency: the %s did not start\n", kind);
            status = 1;
            continue;
        }
        int ww = 0, wh = 0;
        if (!xinput::focus(c.window, ww, wh)) {
            status = 1;
            continue;
        }
        settle();
        // the 设置 button, in window pixels (the logical screen letterboxed into the window)
        const float scale = std::min(ww / 1280.0f, wh / 720.0f);
        const int ox = static_cast<int>((ww - 1280 * scale) / 2), oy = static_cast<int>((wh - 720 * scale) / 2);
        const int bx = ox + static_cast<int>(1165 * scale), by = oy + static_cast<int>(21 * scale);
        auto record = [&](const std::string& what, double ms) {
            if (ms < 0) {
                std::fprintf(stderr, "bench_latency: %s %s: no change within a second\n", kind, what.c_str());
                status = 1;
                return;
            }
            times[std::string(kind) + " " + what].push_back(ms);
        };
        for (int r = 0; r < rounds; ++r) {
            record("Esc (pause opens)", xinput::key_latency(c.window, "Escape"));
            settle();
            record("Esc (pause closes)", xinput::key_latency(c.window, "Escape"));
            settle();
            record("F1 (help opens)", xinput::key_latency(c.window, "F1"));
            settle();
            record("F1 (help closes)", xinput::key_latency(c.window, "F1"));
            settle();
            record("click 设置 (pause opens)", xinput::click_latency(c.window, bx, by));
            settle();
            xinput::key("Escape");
            settle();
        }
        kill(c.pid, SIGTERM);
        int st = 0;
        waitpid(c.pid, &st, 0);
    }
    std::error_code ec;
    fs::remove_all(user, ec);
    std::printf("input to the first changed pixel, %d rounds (budget: one frame + 5 ms = 21.7 ms)\n", rounds);
    std::printf("%-36s %10s %10s\n", "", "median_ms", "max_ms");
    for (auto& [what, v] : times) {
        std::printf("%-36s %10.2f %10.2f\n", what.c_str(), bench::median(v), *std::max_element(v.begin(), v.end()));
    }
    xinput::close();
    return status;
}
