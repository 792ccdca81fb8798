#pragma once

#include "engine/animation/AnimatorController.h"

#include <cstddef>
#include <vector>

namespace engine {

// The stretch of a state's normalized time that one pass covered: from
// (included only on the state's first pass) to `to`. Looped states pass each
// point once per loop.
struct NormalizedTimeSpan {
    double from = 0.0;
    double to = 0.0;
    bool inclusive = false;

    // How often the span passes `point`, or `point` + k of any later loop.
    int Crossings(double point, bool everyLoop) const;
    // The events the span passed, one entry per pass, in the order of time.
    std::vector<size_t> EventsPassed(const AnimatorController::State& state) const;
    // Whether a transition waiting for this exit time may go: a one-shot state
    // from the exit time on, a looped one as it passes it (below 1: in every loop).
    bool ReachesExitTime(float exitTime, bool loop) const;
};

} // namespace engine
