// The rules over one small data set of tests/fixtures: a catalogue with a game state on
// it, a new game started and the generator seeded, so every draw repeats from run to
// run. The catalogue's start-up report is kept out of the test output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>

#include "game/data_manager.h"
#include "game/game_state.h"

namespace test_support {

struct Rules {
    static constexpr std::uint64_t SEED = 20240601;

    // Header-only: ZHUOYU_FIXTURES is defined for the suites, not for the support library.
    explicit Rules(const char* fixture = "rules_basic")
        : data(std::filesystem::path(ZHUOYU_FIXTURES) / fixture, out, err), state(data) {
        state.new_game();
        state.rng.seed(SEED);
    }
    Rules(const Rules&) = delete;
    Rules& operator=(const Rules&) = delete;

    std::ostringstream out, err;
    DataManager data;
    GameState state;
};

}  // namespace test_support
