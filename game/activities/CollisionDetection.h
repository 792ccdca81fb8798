#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/serialize/Reflect.h"

#include <string>

namespace game {

class DanceCompetition;

// The dance cursor: swept over the zones by its own animator, it reports the
// tag of each "Goal", "Good" or "Poor" zone it overlaps, every physics step.
class CollisionDetection : public engine::Behaviour {
public:
    engine::Ref<DanceCompetition> _danceCompetition;
    engine::Ref<engine::Animator> _animator;
    std::string _colliderName;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;

    // 0 freezes the sweep, 1 resumes it.
    void PauseAnimator(float speed);
    void ReportZone(const engine::GameObject& other);

    static void Reflect(engine::TypeBuilder<CollisionDetection>& t);
};

} // namespace game
