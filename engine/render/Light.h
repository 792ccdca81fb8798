#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

#include <glm/vec3.hpp>

namespace engine {

template <class T>
class TypeBuilder;

// A directional light shining along its object's forward axis, with the
// ambient light of the scene. Without any light meshes show their plain colour.
class Light final : public Behaviour {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    Color ambientColor{0.35f, 0.35f, 0.35f, 1.0f};
    // Meshes shade each other from it, where the quality level draws shadows.
    bool shadows = true;

    glm::vec3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Light>& t);
};

} // namespace engine
