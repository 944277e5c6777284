// A 64-bit Mersenne twister behind the static draws.
#include "platform/runtime/Random.h"

#include <random>  // std::mt19937_64, std::uniform_*_distribution

namespace velmora {

namespace {

// Draws come from one shared engine that they advance, so a result depends on both the seed and
// the order of earlier draws. InitState restarts the sequence and keeps the seed for reading back.
struct RandomState {
    std::uint64_t seed = 0x5eed;
    std::mt19937_64 engine{0x5eed};
};

RandomState& State() {
    static RandomState state;
    return state;
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    State().seed = seed;
    State().engine.seed(seed);
}

std::uint64_t Random::seed() {
    return State().seed;
}

float Random::value() {
    return std::uniform_real_distribution<float>(0.0F, 1.0F)(State().engine);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        // An empty or reversed range returns without advancing the engine.
        return minInclusive;
    }
    // The distribution includes both ends, hence the minus one: Range(0, 3) yields 0, 1 or 2. The
    // check above keeps the subtraction from overflowing.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(State().engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) {
        return minInclusive;
    }
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(State().engine);
}

}  // namespace velmora
