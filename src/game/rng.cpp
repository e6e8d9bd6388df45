#include "game/rng.h"

#include <chrono>
#include <exception>
#include <random>
#include <utility>

#include "game/records.h"

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t random_seed() {
    try {
        std::random_device source;
        return (static_cast<std::uint64_t>(source()) << 32) ^ static_cast<std::uint64_t>(source());
    } catch (const std::exception&) {
        // a platform without an entropy source still gets a different game each run
        return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

}  // namespace

Rng::Rng() : Rng(random_seed()) {}

Rng::Rng(std::uint64_t seed_value) { seed(seed_value); }

void Rng::seed(std::uint64_t seed_value) {
    // splitmix64 never yields four zero words, which xoshiro could not leave.
    for (auto& word : s_) word = splitmix64(seed_value);
}

std::uint64_t Rng::next_u64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::int64_t Rng::randi_range(std::int64_t lo, std::int64_t hi) {
    if (hi < lo) std::swap(lo, hi);
    // Width of the range minus one, in unsigned arithmetic so the full int64 span works.
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    std::uint64_t offset;
    if (span == UINT64_MAX) {
        offset = next_u64();
    } else {
        // Reject the low end that would make some values more likely than others.
        const std::uint64_t range = span + 1;
        const std::uint64_t threshold = (0 - range) % range;
        std::uint64_t r;
        do {
            r = next_u64();
        } while (r < threshold);
        offset = r % range;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + offset);
}

double Rng::randf() {
    // The top 53 bits fill a double's mantissa exactly: [0, 1) with no rounding up to 1.
    return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

std::size_t Rng::pick_weighted(const std::vector<std::int64_t>& weights) {
    auto add = [](rec::Whole a, rec::Whole b) {
        rec::Whole sum = 0;
        if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? rec::WHOLE_MAX : rec::WHOLE_MIN;
        return rec::clamp(sum, rec::WHOLE_MIN, rec::WHOLE_MAX);
    };
    rec::Whole total = 0;
    for (rec::Whole w : weights) total = add(total, w);
    if (total <= 0 || weights.empty()) return 0;
    const rec::Whole roll = randi_range(1, total);
    rec::Whole running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running = add(running, weights[i]);
        if (roll <= running) return i;
    }
    return weights.size() - 1;
}
