/*
 * Draws every number from one engine, so a replay needs the same calls in the same order.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {

Random::Random() : _engine(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count())) {}

int Random::Range(int min, int max) {
    // uniform_int_distribution requires min <= max.
    if (max < min)
        return min;
    return std::uniform_int_distribution<int>(min, max)(_engine);
}

float Random::Value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(_engine);
}

} // namespace engine
