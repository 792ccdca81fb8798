#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/CharacterController.h"
#include "engine/serialize/Asset.h"
#include "game/player/FollowingType.h"

#include <glm/vec3.hpp>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// A walking character that follows the current player, or walks the children
// of `waypoints` in order and reports once when it reaches the last.
class FollowAI : public engine::Behaviour {
public:
    using FollowingType = game::FollowingType;

    FollowingType followingType = FollowingType::Player;
    float moveSpeed = 3.0f;
    float rotationSpeed = 3.0f;
    float closeDistance = 1.0f;
    float gravityForce = 1.0f; // taken off the vertical speed every frame, not scaled by time
    engine::Ref<engine::GameObject> _target;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::CharacterController> _characterController;
    glm::vec3 _velocity{0.0f};
    engine::Prefab modelTemplate;
    engine::AssetRef<engine::AnimatorController> runtimeAnimator;
    engine::Ref<engine::GameObject> waypoints;
    int _waypointIndex = 0;
    bool _waypointsEndFlag = false;
    engine::BoundEvent onWaypointsEnds;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<FollowAI>& t);

private:
    engine::GameObject* Waypoint(int index) const;
    void SetTrigger(const char* name);
    void ReachedTarget();
    void MoveTowardTarget(glm::vec3 target, float dt);
    bool _reportedNoController = false;
};

} // namespace game
