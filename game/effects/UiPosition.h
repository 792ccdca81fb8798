#pragma once

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

namespace game {

// Where an object is, in the one space the effects move things in: canvas
// units for UI elements (z 0), world units for anything else.
struct UiPosition {
    static glm::vec3 Get(const engine::GameObject& object);
    static void Set(engine::GameObject& object, glm::vec3 position);
};

} // namespace game
