// The game's one source of random draws, seeded once at start so that a run with the same seed
// and the same inputs draws the same numbers.
#pragma once

#include <cstdint>  // std::uint64_t

namespace velmora {

class Random {
public:
    static void InitState(std::uint64_t seed);
    static std::uint64_t seed();
    // A float in [0, 1].
    static float value();
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
};

}  // namespace velmora
