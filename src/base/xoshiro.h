#pragma once

// xoshiro256** seeded by SplitMix64: small, fast, and the same numbers on every platform, where the standard
// library's engines and distributions may differ. Those who draw build their own draws on Next().

#include <array>
#include <cstdint>

namespace tallyforge {

class Xoshiro256 {
public:
    Xoshiro256() = default;  // every word 0: to be assigned before use
    // The state is four outputs of SplitMix64 from seed.
    explicit Xoshiro256(std::uint64_t seed) {
        for (std::uint64_t& word : state) {
            std::uint64_t z = (seed += 0x9E3779B97F4A7C15ULL);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t Next() {
        const std::uint64_t result = Rotate(state[1] * 5, 7) * 9;
        const std::uint64_t t = state[1] << 17;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = Rotate(state[3], 45);
        return result;
    }

private:
    static std::uint64_t Rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<std::uint64_t, 4> state{};
};

}  // namespace tallyforge
