// The game's own uniform generator (xoshiro256**, seeded through splitmix64).
// Range mapping is ours too, so a seed gives the same draws on every standard library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class Rng final {
public:
    Rng();                               // seeded from std::random_device
    explicit Rng(std::uint64_t seed);

    void seed(std::uint64_t seed);

    std::uint64_t next_u64();
    // Uniform whole number in [lo, hi], both ends included; the ends may come in either order.
    std::int64_t randi_range(std::int64_t lo, std::int64_t hi);
    // Uniform real in [0, 1).
    double randf();
    // One roll in 1..total over the running sums of the weights, answering the index it
    // lands in. A total that is not positive answers 0 without a roll; the sums
    // saturate at the whole-number range of the records. weights must not be empty.
    std::size_t pick_weighted(const std::vector<std::int64_t>& weights);

private:
    std::array<std::uint64_t, 4> s_{};
};
