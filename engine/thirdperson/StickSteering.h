#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class ThirdPersonController;

// The full-tilt stick input (x right, y forward) that walks `controller`'s
// character straight toward `target`, in the frame its camera gives the
// stick; zero when the target is within `stopDistance` on the ground plane.
// Autoplay scripts and tests steer the player with it as a thumb would.
glm::vec2 StickToward(const ThirdPersonController& controller, glm::vec3 target, float stopDistance);

} // namespace engine
