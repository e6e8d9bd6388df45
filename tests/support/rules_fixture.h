// The rules over one small data set of tests/fixtures: a catalogue with a game state on
// it, a new game started and the generator seeded, so every draw repeats from run to
// run. The catalogue's start-up report is kept out of the test output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>

#include <string>
#include <string_view>
#include <vector>

#include "game/data_manager.h"
#include "game/dish_judge.h"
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

// A dish as the payment sees it: the heat's word ("perfect", "ok", "burnt") and what
// went in, with nothing missing, extra or uncut.
inline Quality cooked(std::string_view heat, std::vector<std::string> added = {}) {
    Quality q;
    q.heat = dish_judge::heat_from_text(heat);
    q.added = std::move(added);
    return q;
}

}  // namespace test_support
