#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>

namespace engine {

template <class T>
class TypeBuilder;
class Rigidbody;

// A solid or trigger volume on its object. It takes part while enabled and
// its object is active; it follows its transform each physics step unless a
// Rigidbody on its object or an ancestor simulates it.
class Collider : public Behaviour {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f}; // in the object's local space

    // The enabled Rigidbody on this object or the nearest ancestor with one.
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider>& t);
};

} // namespace engine
