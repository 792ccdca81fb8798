#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The world's one source of chance: seeded from the clock when the world is
// made, so each run plays differently; tests seed it to replay one run.
class Random {
public:
    Random();

    void Seed(uint32_t seed) { _engine.seed(seed); }
    // A whole number from min to max, both included, each equally likely.
    int Range(int min, int max);
    // A number from 0 up to, but not including, 1.
    float Value();

private:
    std::mt19937 _engine;
};

} // namespace engine
