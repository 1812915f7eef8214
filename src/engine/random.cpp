/*
 * Stretches one 64-bit seed into two words of state, which nextU32 then steps with integer
 * arithmetic; value and both range overloads take at most one draw per call.
 */
#include "engine/random.h"

namespace engine {

namespace {
uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::setSeed(uint64_t seed) {
    _seed = seed;
    uint64_t x = seed;
    _state[0] = splitMix(x);
    _state[1] = splitMix(x);
}

// xorshift128+
uint32_t Random::nextU32() {
    uint64_t s1 = _state[0];
    const uint64_t s0 = _state[1];
    _state[0] = s0;
    s1 ^= s1 << 23;
    _state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((_state[1] + s0) >> 32);
}

// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 lets both 0 and 1 come out.
float Random::value() { return static_cast<float>(nextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply and shift scales without a modulo: a draw of 0x80000000 in range(0, 6) gives 3.
    return minInclusive + static_cast<int>((static_cast<uint64_t>(nextU32()) * span) >> 32);
}

} // namespace engine
