#include "support/services_fixture.h"

#include <atomic>
#include <chrono>

#include "engine/audio_backend.h"

namespace fs = std::filesystem;

namespace test_support {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path = fs::temp_directory_path() /
           ("zhuoyu_test_" + std::to_string(stamp) + "_" + std::to_string(counter++));
    fs::create_directories(path);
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
    : data(game_dir, out, err),
      state(data),
      saves(user_dir.path, out, err),
      audio(state, game_dir, make_silent_audio_backend(), out),
      services{data, state, saves, audio} {
    state.rng.seed(seed);
    UiKit::set_game_dir(game_dir);
}

ServicesFixture::~ServicesFixture() = default;

}  // namespace test_support
