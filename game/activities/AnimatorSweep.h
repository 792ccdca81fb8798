#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/serialize/Reflect.h"

#include <glm/vec3.hpp>

namespace game {

// Swings its object back and forth with an animator's current state: one
// pass of the state is one full swing (out to +amplitude, through the rest
// pose to -amplitude and back), so the animator's speed paces it and a speed
// of 0 holds it. Serves markers and cursors whose state has no keyframes.
class AnimatorSweep : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator; // none: the one on this object or above
    glm::vec3 positionAmplitude{0.0f};      // local offset (a UI element's anchored one) at the ends
    glm::vec3 angleAmplitude{0.0f};         // local Euler degrees at the swing's ends
    bool linear = false;                    // constant speed (a zigzag) instead of a sine

    void Start() override;
    void LateUpdate() override;

    // The swing at a state time: -1 to 1.
    float SwingAt(float normalizedTime) const;

    static void Reflect(engine::TypeBuilder<AnimatorSweep>& t);

private:
    glm::vec3 _restPosition{0.0f};
    glm::vec3 _restAngles{0.0f};
    bool _rested = false;
};

} // namespace game
