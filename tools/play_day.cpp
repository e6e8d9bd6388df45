// play_day: the first day played by the soak's player (tests/support/autoplay.h) from the
// title to the settlement, on the software screen and the real sound device, in real time
// so that the sound comes out as it would for a player. With the disk driver the mix is
// written to a file (signed 16-bit stereo at 44100 Hz) to be measured:
//
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=mix.raw build/tools/play_day [--seed S] [--think N]
//
// --think is the steps of 1/60 s between two presses (4 by default: a fast player). The
// player's settings file is read from ZHUOYU_USER_DIR when given, so the volumes can be
// chosen; nothing is saved there.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "engine/audio_backend.h"
#include "engine/node.h"
#include "engine/scene_tree.h"
#include "engine/software_screen.h"
#include "main_screen/main_screen.h"
#include "support/autoplay.h"
#include "ui/boot.h"

namespace fs = std::filesystem;

namespace {

fs::path game_files() {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR"); env && *env) return env;
    return ZHUOYU_DEFAULT_GAME_DIR;
}

// Holds every frame back until the wall clock has caught up with the game's.
class RealTime final : public Node {
public:
    void process(double dt) override {
        game_ += std::chrono::duration<double>(dt);
        std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(game_));
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::duration<double> game_{0.0};
};

}  // namespace

int main(int argc, char** argv) {
    autoplay::Options opt;
    opt.shop_every = 0;
    opt.pause_every = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const long v = std::strtol(argv[i + 1], nullptr, 10);
        if (arg == "--seed" && v > 0) opt.seed = static_cast<std::uint64_t>(v);
        else if (arg == "--think" && v > 0) opt.think_steps = static_cast<int>(v);
        else {
            std::fprintf(stderr, "usage: play_day [--seed S] [--think N]\n");
            return 2;
        }
    }
    if ((argc - 1) % 2 != 0) {
        std::fprintf(stderr, "usage: play_day [--seed S] [--think N]\n");
        return 2;
    }
    // the settings come from the user directory given; the game is saved nowhere
    const char* env = std::getenv("ZHUOYU_USER_DIR");
    fs::path user = env && *env ? fs::path(env) : fs::path();
    if (user.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "zhuoyu_play_day_XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return 2;
        user = tmpl;
    }
    std::ostringstream out, err;
    Boot boot(game_files(), user, open_audio_backend(err), out, err);
    boot.state.rng.seed(opt.seed);
    boot.saves.save_path = fs::temp_directory_path() / "zhuoyu_play_day.json";

    SoftwareScreen screen(1280, 720);
    SceneTree tree;
    tree.set_canvas(&screen.canvas());
    tree.root().add_child<RealTime>();
    MainScreen& main = tree.root().add_child<MainScreen>(boot.services);
    tree.advance(1.0 / 60);

    opt.draw_every = 60;
    autoplay::Player player(tree, screen.canvas(), main, boot.state, boot.audio, opt);
    const bool done = player.play_to_settlement();
    player.steps(150);   // the closing sound and the settlement's music
    const autoplay::Tally& t = player.tally();
    std::printf("%s: %d customers, %d right, %d wrong, %d perfect heats, %.1f s of play\n",
                done ? "settled" : "stuck", t.customers, t.right, t.wrong, t.perfect_heats,
                static_cast<double>(player.steps()) / 60.0);
    std::error_code ec;
    if (!env || !*env) fs::remove_all(user, ec);
    fs::remove(boot.saves.save_path, ec);
    fs::remove(SaveManager::backup_path(boot.saves.save_path), ec);
    return done ? 0 : 1;
}
