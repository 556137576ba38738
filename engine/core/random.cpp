/*
 * Draws numbers from a seeded generator; the static functions forward to the current engine's
 * source, sharing one sequence.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace cb {

int RandomSource::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the -1: range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
}

float RandomSource::range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(gen_);
}

int Random::range(int min, int maxExclusive) { return Engine::current().random().range(min, maxExclusive); }
float Random::range(float min, float max) { return Engine::current().random().range(min, max); }
float Random::value() { return Engine::current().random().value(); }

}  // namespace cb
