#pragma once

#include "engine/core/Behaviour.h"

#include <functional>
#include <glm/vec2.hpp>
#include <optional>

namespace engine {

template <class T>
class TypeBuilder;

// A flat volume in the x/y of its object's world position (canvas units on
// UI objects), axis-aligned, world scale applied. Overlapping pairs get the
// Enter2D/Stay2D/Exit2D calls each physics step.
class Collider2D : public Behaviour {
public:
    bool isTrigger = true;
    glm::vec2 offset{0.0f};

    // The world centre of the volume.
    glm::vec2 WorldCenter() const;

    // Where an object's flat volume sits when the object has a placement of
    // its own (a UI element's rect, in canvas units); none: its transform.
    using Placement = std::function<std::optional<glm::vec2>(const GameObject&)>;
    static void SetPlacement(Placement placement);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider2D>& t);
};

} // namespace engine
