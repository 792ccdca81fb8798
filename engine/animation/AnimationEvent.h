#pragma once

#include "engine/core/Value.h"

#include <string>

namespace engine {

template <class T>
class TypeBuilder;

// Calls `method` by name on the animated object's components when playback
// passes `time`, with an optional value ("int", "float", "string" or "bool").
// In a controller's state the time is normalized (0 to 1); in a clip it is in
// seconds of the clip.
struct AnimationEvent {
    float time = 0.0f;
    std::string method;
    Value value;
    static void Reflect(TypeBuilder<AnimationEvent>& t);
};

} // namespace engine
