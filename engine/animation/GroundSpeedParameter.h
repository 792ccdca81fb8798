#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>
#include <string>

namespace engine {

template <class T>
class TypeBuilder;

class Animator;

// Feeds a float parameter of its object's animator with how fast the object
// moves over the ground (metres per second, height changes left out),
// smoothed over `smoothing` seconds, so a locomotion blend follows whatever
// moves the object: the third-person controller, a path follower, a cut-scene.
class GroundSpeedParameter final : public Behaviour {
public:
    std::string parameter = "Speed";
    float smoothing = 0.1f;

    static void Reflect(TypeBuilder<GroundSpeedParameter>& t);

    void OnEnable() override;
    void Update() override;

    float Speed() const { return _speed; }

private:
    glm::vec3 _last{0.0f};
    float _speed = 0.0f;
    bool _primed = false;
};

} // namespace engine
