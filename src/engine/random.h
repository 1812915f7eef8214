#pragma once
// A seedable uniform random source with results that are the same on every
// platform and standard library (no std:: distributions involved).
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return _seed; }

    uint32_t nextU32();
    // Uniform in [0, 1].
    float value();
    // Uniform in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);

private:
    uint64_t _seed = 1;
    uint64_t _state[2] = {0, 0};
};

} // namespace engine
