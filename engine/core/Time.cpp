/*
 * Changes the current world's clock settings, raising a fixed step below 0.0001 to that and a
 * negative scale to zero.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::SetFixedDeltaTime(float seconds) {
    _state->fixedDeltaTime = std::max(seconds, 0.0001f);
    // DeltaTime() reads stepDeltaTime, so a change made during a physics step has to show there
    // too.
    if (_state->inFixedStep)
        _state->stepDeltaTime = _state->fixedDeltaTime;
}

void Time::SetTimeScale(float scale) {
    _state->timeScale = std::max(scale, 0.0f);
}

} // namespace engine
