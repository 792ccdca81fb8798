/*
 * Walks a character toward either the current player or a chain of waypoints. Start builds the
 * model and picks the first target; each Update then measures the distance and either calls
 * ReachedTarget, which idles or advances the waypoint, or MoveTowardTarget, which turns and moves
 * the controller. The velocity is kept between frames so that a fall can build up.
 */
#include "game/player/FollowAI.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GamePlayManager.h"
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

// Null when there is no manager or no current player, which Update treats as nothing to follow
// yet.
engine::GameObject* CurrentPlayerObject() {
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    PlayerController* player = manager ? manager->currentPlayer.Get() : nullptr;
    return player ? player->GetGameObject() : nullptr;
}

} // namespace

void FollowAI::Start() {
    if (modelTemplate) {
        if (engine::GameObject* model = engine::Instantiate(modelTemplate.Get(), GetGameObject())) {
            model->GetTransform().SetLocalPosition(glm::vec3(0.0f));
            // glm takes w first, so this is the identity: the model sits on this object without
            // any turn of its own.
            model->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            _animator = model->GetComponentInChildren<engine::Animator>(true);
            if (_animator && runtimeAnimator)
                _animator->SetController(runtimeAnimator);
        }
    } else {
        engine::Log::Error("FollowAI: {} has no model template", GetGameObject()->name);
    }
    _characterController = GetComponent<engine::CharacterController>();
    if (followingType == FollowingType::Player)
        _target = CurrentPlayerObject();
    else
        _target = Waypoint(_waypointIndex);
}

engine::GameObject* FollowAI::Waypoint(int index) const {
    // The sign is tested before the cast to size_t. An empty result leaves the follower without a
    // target.
    engine::Transform* point =
        waypoints && index >= 0 ? waypoints->GetTransform().GetChild(size_t(index)) : nullptr;
    return point ? point->GetGameObject() : nullptr;
}

void FollowAI::SetTrigger(const char* name) {
    if (_animator)
        _animator->SetTrigger(name);
}

void FollowAI::Update() {
    // A character swap replaces the player: follow the new one.
    if (!_target && followingType == FollowingType::Player)
        _target = CurrentPlayerObject();
    engine::GameObject* target = _target.Get();
    // Without a target the controller is not moved at all, so gravity does not act either.
    if (!target)
        return;
    const glm::vec3 here = GetGameObject()->GetTransform().Position();
    const glm::vec3 there = target->GetTransform().Position();
    // The distance includes height, so a target far above is not reached by standing under it.
    if (glm::distance(here, there) <= closeDistance)
        ReachedTarget();
    else
        MoveTowardTarget(there, engine::Time::DeltaTime());
}

void FollowAI::ReachedTarget() {
    if (followingType == FollowingType::Waypoints) {
        const int count = waypoints ? int(waypoints->GetTransform().ChildCount()) : 0;
        // With three waypoints the index goes 0, 1, 2; at 2 the test 2 < 2 fails and the walk is
        // over. The new target is first approached in the next Update.
        if (_waypointIndex < count - 1) {
            ++_waypointIndex;
            _target = Waypoint(_waypointIndex);
            return;
        }
        SetTrigger("Idle");
        // This branch runs again each frame while the character stands at the last point; the flag
        // lets the event fire once.
        if (!_waypointsEndFlag) {
            _waypointsEndFlag = true;
            onWaypointsEnds.Invoke();
        }
        return;
    }
    SetTrigger("Idle");
}

void FollowAI::MoveTowardTarget(glm::vec3 target, float dt) {
    SetTrigger("Run");
    engine::CharacterController* controller = _characterController.Get();
    if (!controller) {
        // Reported once, as this would otherwise log on each frame.
        if (!_reportedNoController) {
            _reportedNoController = true;
            engine::Log::Error("FollowAI: {} has no CharacterController to walk with", GetGameObject()->name);
        }
        return;
    }
    engine::Transform& self = GetGameObject()->GetTransform();
    // Direction and heading change only on the ground; in the air the last sideways velocity
    // carries on.
    if (controller->IsGrounded()) {
        // The 3D direction flattened, so it is shorter when the target is higher or lower.
        const glm::vec3 toTarget = target - self.Position();
        const float length = glm::length(toTarget);
        // The guard avoids dividing by zero when both positions coincide. For a target 3 across
        // and 4 up the length is 5, so the flat part is 0.6 and the walk runs at 0.6 of moveSpeed.
        glm::vec3 d = length > 0.0f ? toTarget / length : glm::vec3(0.0f);
        d.y = 0.0f;
        // With the target straight above or below there is no heading to take, and the present
        // rotation is kept.
        if (d.x != 0.0f || d.z != 0.0f) {
            // Yaw is measured from +z: a direction of +x gives atan2(1, 0), a quarter turn.
            const glm::quat look = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0.0f, 1.0f, 0.0f));
            // The share of the remaining turn made this frame: dt 0.02 with rotationSpeed 5 gives
            // 0.1. The upper limit keeps a long frame from turning past the target.
            const float t = std::clamp(dt * rotationSpeed, 0.0f, 1.0f);
            self.SetRotation(glm::slerp(self.Rotation(), look, t));
        }
        // d.y is 0, so this also clears the fall speed built up in the air.
        _velocity = d * moveSpeed;
    }
    // On the ground this gives exactly -gravityForce, a steady downward push; in the air each
    // Update adds to it.
    _velocity.y -= gravityForce;
    controller->Move(_velocity * dt);
}

void FollowAI::Reflect(engine::TypeBuilder<FollowAI>& t) {
    t.Field("followingType", &FollowAI::followingType)
        .Field("moveSpeed", &FollowAI::moveSpeed)
        .Field("rotationSpeed", &FollowAI::rotationSpeed)
        .Field("closeDistance", &FollowAI::closeDistance)
        .Field("gravityForce", &FollowAI::gravityForce)
        .Field("modelTemplate", &FollowAI::modelTemplate)
        .Field("runtimeAnimator", &FollowAI::runtimeAnimator)
        .Field("waypoints", &FollowAI::waypoints)
        .Field("onWaypointsEnds", &FollowAI::onWaypointsEnds);
}

} // namespace game
