#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// A solid contact as seen from one side; the fields describe the OTHER side.
// normal points from the other side toward this one; relativeVelocity is this
// side's velocity minus the other's, taken before the step that made contact.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 relativeVelocity{0.0f};
};

} // namespace engine
