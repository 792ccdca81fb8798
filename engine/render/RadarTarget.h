#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;

// A place the radar arrows point to while it is shown and off screen: the
// object's position plus offset.
class RadarTarget final : public Behaviour {
public:
    glm::vec3 offset{0.0f};

    glm::vec3 Point() const;
    // The shown targets of the current world, in the order they were shown.
    static std::vector<RadarTarget*> Shown();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<RadarTarget>& t);
};

} // namespace engine
