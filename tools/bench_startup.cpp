// Start-up against its bare twin, each in a fresh process: the shipped game (build's
// `zhuoyu`, its services with the real sound device, the window and the main screen,
// told by ZHUOYU_EXIT_AFTER_FIRST_FRAME to leave once its first title frame is
// presented) against bench_startup_bare, a program that links only SDL2 and SDL2_ttf,
// opens a window with the same renderer, the same font file, draws one label, presents
// once and leaves. For each: wall time from the spawn to the mark both print once the
// first frame is presented, CPU time (every thread, to the exit) and peak resident size
// as the kernel tells them, medians over the runs, and the ratios.
//
//   build/tools/bench_startup [--runs N]
// Needs a display (run it under xvfb-run); the sound goes to SDL's dummy driver unless
// SDL_AUDIODRIVER says otherwise. The game files come from $ZHUOYU_GAME_DIR, else from
// the build's game folder; a fresh user folder is made for each run of the game.
#include <fcntl.h>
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
#include <string>
#include <vector>

#include "bench_support.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

fs::path game_files() {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR"); env && *env) return env;
    return ZHUOYU_DEFAULT_GAME_DIR;
}

struct Run {
    double wall = 0, cpu = 0;
    long rss_kb = 0;
    bool ok = false;
};

// Spawns the program with extra environment; wall time to its exit, its CPU and peak
// resident size from the kernel.
Run measure(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
    Run run;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> a = args;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return run;
    }
    std::string text;
    bool marked = false;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(n));
        if (!marked && text.find("FIRST_FRAME_PRESENTED") != std::string::npos) {
            marked = true;
            run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    close(out[0]);
    int status = 0;
    rusage u{};
    if (wait4(pid, &status, 0, &u) != pid) return run;
    run.cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
              static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    run.rss_kb = u.ru_maxrss;
    run.ok = marked && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_startup [--runs N]\n");
            return 2;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path dir = game_files();
    const std::string font = (dir / "assets/fonts/game_font.ttf").string();
    std::vector<double> wall[2], cpu[2], rss[2];
    const char* kinds[2] = {"bare", "game"};
    // alternated, so a noisy moment hits both
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 2; ++k) {
            Run r;
            if (k == 0) {
                r = measure({ZHUOYU_BARE_BINARY, font}, {});
            } else {
                std::string user = (fs::temp_directory_path() / ("zhuoyu_bench_startup_XXXXXX")).string();
                if (!mkdtemp(user.data())) return 1;
                r = measure({ZHUOYU_GAME_BINARY},
                            {"ZHUOYU_EXIT_AFTER_FIRST_FRAME=1", "ZHUOYU_USER_DIR=" + user, "ZHUOYU_GAME_DIR=" + dir.string()});
                std::error_code ec;
                fs::remove_all(user, ec);
            }
            if (!r.ok) {
                std::fprintf(stderr, "bench_startup: the %s run failed\n", kinds[k]);
                return 1;
            }
            wall[k].push_back(r.wall * 1000);
            cpu[k].push_back(r.cpu * 1000);
            rss[k].push_back(static_cast<double>(r.rss_kb) / 1024.0);
        }
    std::printf("%-8s %12s %12s %14s   (medians of %d runs)\n", "", "wall_ms", "cpu_ms", "peak_rss_mib", runs);
    for (int k = 0; k < 2; ++k)
        std::printf("%-8s %12.1f %12.1f %14.1f\n", kinds[k], bench::median(wall[k]), bench::median(cpu[k]),
                    bench::median(rss[k]));
    std::printf("%-8s %12.2f %12.2f %14.2f   (budget 1.3)\n", "ratio", bench::median(wall[1]) / bench::median(wall[0]),
                bench::median(cpu[1]) / bench::median(cpu[0]), bench::median(rss[1]) / bench::median(rss[0]));
    return 0;
}
