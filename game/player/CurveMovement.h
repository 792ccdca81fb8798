#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/effects/AnimationCurve.h"

#include <glm/vec3.hpp>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Flies its object to a target point in half a second after a delay, along
// an arc whose height follows a curve, optionally turning and scaling it on
// the way. At the end the object is put under the level's play area.
class CurveMovement : public engine::Behaviour {
public:
    AnimationCurve animationCurve; // arc height over the flight, progress 0..1
    bool isPosition = false;
    bool isRotation = false;
    bool isScale = false;
    int directionFactor = 0; // positive arcs up, negative down, 0 flies straight
    float heightFactor = 0.5f;
    glm::vec3 targetScale{1.0f};
    glm::vec3 _targetEulerAngles{0.0f};
    glm::vec3 _start{0.0f};
    glm::vec3 _eulerAngles{0.0f};
    glm::vec3 _end{0.0f};
    float _delayTime = 0.0f;
    engine::Ref<engine::GameObject> _targetTransform;
    engine::BoundEvent onStart;
    engine::BoundEvent onComplete;

    // Where (and how turned) the next flight ends.
    void SetTarget(engine::GameObject* targetPoint);
    // A flight from a world position, after delay seconds.
    void Move(glm::vec3 start, float delay);
    // A flight from where the object is now.
    void Move(float delay);
    // Shows the target's first child when it carries an AnimationEventTrigger.
    void EnableDummyObject();

    static void Reflect(engine::TypeBuilder<CurveMovement>& t);

private:
    engine::Routine MoveToTarget();
    void Arrive();
};

} // namespace game
