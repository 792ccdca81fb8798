#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/ui/RectTransform.h"
#include "game/effects/AnimationCurve.h"

#include <glm/vec3.hpp>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// One coin icon flying from a reward to the coin bar, growing and swerving
// sideways on the way; it removes itself on arrival.
class CoinMove : public engine::Behaviour {
public:
    static constexpr float SwerveWidth = 600.0f;
    static constexpr float StartScale = 0.2f;

    AnimationCurve animationCurve; // sideways swerve over time 0..1
    int directionFactor = 1;       // side and size of the swerve; 0 flies straight
    engine::BoundEvent onStart;
    engine::BoundEvent onComplete;

    void Awake() override;
    void OnDisable() override;

    // initialPos is a world position (canvas units); target1 the element flown to.
    void SetCoinsMove(glm::vec3 initialPos, engine::RectTransform* target1);

    static void Reflect(engine::TypeBuilder<CoinMove>& t);

private:
    engine::Routine Flight();

    glm::vec3 _start{0.0f};
    engine::Ref<engine::RectTransform> _rect;
    engine::Ref<engine::RectTransform> _target;
};

} // namespace game
