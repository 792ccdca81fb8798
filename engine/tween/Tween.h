#pragma once

#include "engine/tween/TweenHandle.h"

#include <functional>

namespace engine {

class GameObject;

// Value animations on objects. Each is a TweenAnimation component on its
// object, so it ends with the object and can be removed with it.
class Tween {
public:
    // Eases from `from` to `to` over `seconds` of game time with quadratic
    // ease-out: from + (to - from) * (1 - (1 - u)^2) at elapsed fraction u.
    // onStep gets the value once a frame from the next frame on, and `to`
    // exactly at the end. An empty handle (logged) for a missing object.
    static TweenHandle Value(GameObject* target, float from, float to, float seconds,
                             std::function<void(float)> onStep);
    // Removes every tween on the object; none of them completes.
    static void RemoveAll(GameObject* target);
    // The tweens running on the object.
    static int Count(const GameObject* target);
};

} // namespace engine
