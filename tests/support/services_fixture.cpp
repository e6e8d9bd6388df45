#include "support/services_fixture.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

#include "engine/audio_backend.h"

namespace fs = std::filesystem;

namespace test_support {

// mkdtemp, not a clock stamp: the suites of several build folders run at once on one
// machine, and two of them once drew the same name.
TempDir::TempDir() {
    std::string name = (fs::temp_directory_path() / "zhuoyu_test_XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a folder under " + fs::temp_directory_path().string());
    path = name;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
}

fs::path shipped_game_dir() {
#ifdef ZHUOYU_BUILD_GAME_DIR
    return fs::path(ZHUOYU_BUILD_GAME_DIR);
#else
    return fs::current_path();
#endif
}

ServicesFixture::ServicesFixture(fs::path game_dir, std::uint64_t seed)
    : settings(user_dir.path, err),
      data(game_dir, out, err),
      state(data),
      saves(user_dir.path, out, err),
      audio(settings, game_dir, make_silent_audio_backend(), out),
      services{data, state, saves, audio, settings} {
    state.rng.seed(seed);
    // the suites play as a returning player; the guide's and the firsts' own tests ask for them
    settings.guide_done = true;
    settings.firsts_seen = {"taunt", "event", "burnt", "level_up"};
    UiKit::set_game_dir(game_dir);
}

ServicesFixture::~ServicesFixture() = default;

}  // namespace test_support
