#pragma once

#include "engine/core/Behaviour.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Placement presets of a hair (or another prop) relative to its anchor.
class PropProperties : public engine::Behaviour {
public:
    struct Properties {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        static void Reflect(engine::TypeBuilder<Properties>& t);
    };

    std::vector<Properties> properties;

    void Awake() override;
    // Applies entry i to the object's local pose; out of range is logged.
    void SetObjectTransform(int i);
    // Stores the object's local pose into entry i (grows the list).
    void SetTransformValues(int i);

    static void Reflect(engine::TypeBuilder<PropProperties>& t);
};

} // namespace game
