#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serialize/Reflect.h"

namespace engine {
class Slider;
}

namespace game {

// A proximity alarm on a follower that must not catch the player. Within
// detectionRadius the danger alert shows and the meter reads the distance as
// a fraction of the radius; below a tenth of it the player is caught and the
// level is lost, once.
class SpyDetector : public engine::Behaviour {
public:
    static constexpr float CatchRatio = 0.1f;

    engine::Ref<engine::Slider> followingSlider; // 0 to 1
    engine::Ref<engine::GameObject> dangerAlert;
    float detectionRadius = 5.0f;

    void Start() override;
    void Update() override;

    bool HasCaught() const { return _caught; }

    static void Reflect(engine::TypeBuilder<SpyDetector>& t);

private:
    void FindTarget();

    engine::Ref<engine::GameObject> _target;
    bool _caught = false;
};

} // namespace game
