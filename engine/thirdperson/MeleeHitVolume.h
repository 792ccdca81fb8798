#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>

namespace engine {

template <class T>
class TypeBuilder;

// A sphere on a hand or a foot that strikes while its fighter's attack is in
// its active frames. Its object's name is the name the animation events use.
class MeleeHitVolume final : public Behaviour {
public:
    float radius = 0.12f;
    glm::vec3 center{0.0f}; // in the object's own space

    static void Reflect(TypeBuilder<MeleeHitVolume>& t);

    glm::vec3 WorldCenter() const;
    bool IsLive() const { return _live; }
    void SetLive(bool live) { _live = live; }

private:
    bool _live = false;
};

} // namespace engine
