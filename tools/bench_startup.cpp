// Start-up cost: the four services in their order, the game font, the main screen and
// its first title frame, on the software renderer. Every iteration starts from
// nothing (the kit forgets its font and pictures), so nothing is served from a cache
// a real start would not have.
//
//   build/tools/bench_startup [--benchmark_repetitions=N]
// The game files come from $ZHUOYU_GAME_DIR, else from the build's game folder.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "engine/audio_backend.h"
#include "engine/scene_tree.h"
#include "engine/software_screen.h"
#include "main_screen/main_screen.h"
#include "ui/boot.h"

namespace fs = std::filesystem;

namespace {

fs::path game_files() {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR"); env && *env) return env;
    return ZHUOYU_DEFAULT_GAME_DIR;
}

void BM_StartupToTitleFrame(benchmark::State& st) {
    const fs::path dir = game_files();
    const fs::path user = fs::temp_directory_path() / "zhuoyu_bench_startup";
    fs::create_directories(user);
    for (auto _ : st) {
        std::ostringstream out, err;
        Boot boot(dir, user, make_silent_audio_backend(), out, err);
        SoftwareScreen screen(1280, 720);
        SceneTree tree;
        tree.set_canvas(&screen.canvas());
        tree.root().add_child<MainScreen>(boot.services);
        tree.advance(1.0 / 60);
        screen.present();
        benchmark::DoNotOptimize(screen.pixel(640, 360));
    }
    fs::remove_all(user);
}
BENCHMARK(BM_StartupToTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
