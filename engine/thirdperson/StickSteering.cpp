#include "engine/thirdperson/StickSteering.h"

#include "engine/core/Transform.h"
#include "engine/thirdperson/ThirdPersonController.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

glm::vec2 StickToward(const ThirdPersonController& controller, glm::vec3 target, float stopDistance) {
    glm::vec3 d = target - controller.GetTransform().Position();
    glm::vec2 flat(d.x, d.z);
    float distance = glm::length(flat);
    if (distance <= stopDistance || distance < 1e-4f)
        return glm::vec2(0.0f);
    // The controller turns the stick by its input yaw: forward is
    // (sin yaw, cos yaw) on the ground, right is (cos yaw, -sin yaw).
    float yaw = glm::radians(controller.InputYaw());
    glm::vec2 forward(std::sin(yaw), std::cos(yaw));
    glm::vec2 right(std::cos(yaw), -std::sin(yaw));
    flat /= distance;
    return {glm::dot(flat, right), glm::dot(flat, forward)};
}

} // namespace engine
