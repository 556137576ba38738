#pragma once
// The one source of randomness. Seeded from the command line (--seed) so that
// runs can be repeated.
#include <cstdint>
#include <random>

namespace cb {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // Integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // Float in [min, max].
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

class Random {
public:
    static int range(int min, int maxExclusive);
    static float range(float min, float max);
    static float value();
};

}  // namespace cb
