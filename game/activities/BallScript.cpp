/*
 * Drives one ball through a cycle of Reset, which holds it still, and Throw, which frees it and
 * applies force or torque. Contacts flow the other way: physics callbacks check the tag of what
 * was hit and tell the SportsMatch found in Start. The body and renderer are looked up on first
 * use and cached, so Throw or Reset may be called before Start. Throw, Push and both Move forms
 * share m_MovePower and m_UseTorque.
 */
#include "game/activities/BallScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/activities/SportsMatch.h"

namespace game {

void BallScript::Start() {
    _sportsMatch = SportsMatch::FindInScene();
    if (engine::Rigidbody* body = Body())
        body->maxAngularVelocity = m_MaxAngularVelocity;
    ApplyMeshProperties(ballType);
}

engine::Rigidbody* BallScript::Body() {
    if (!_rigidbody)
        _rigidbody = GetGameObject()->GetComponent<engine::Rigidbody>();
    return _rigidbody.Get();
}

// Reads the cached body instead of calling Body(), which is not const, so it answers false until
// Start, Throw or another caller has filled the cache.
bool BallScript::InPlay() const {
    const engine::Rigidbody* body = _rigidbody.Get();
    return body && !body->isKinematic && GetGameObject()->ActiveInHierarchy();
}

void BallScript::ApplyMeshProperties(BallType type) {
    // Stored before the renderer check, so Throw follows the new type even when there is no mesh
    // to change.
    ballType = type;
    if (!_meshRenderer)
        _meshRenderer = GetGameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
    engine::MeshRenderer* renderer = _meshRenderer.Get();
    if (!renderer)
        return;
    const bool soccer = type == BallType::SoccerBall;
    renderer->mesh = soccer ? soccerBallMesh : basketBallMesh;
    renderer->material = soccer ? soccerBallMaterial : basketBallMaterial;
}

void BallScript::Throw() {
    engine::Rigidbody* body = Body();
    if (!body) {
        engine::Log::Error("BallScript: the ball '{}' has no rigid body to throw", GetName());
        return;
    }
    // Must come before the push, because a kinematic body does not respond to forces or torque.
    body->isKinematic = false;
    ++_throwCount;
    if (m_UseTorque) {
        // The axis is horizontal and at right angles to the direction, so the ball rolls that way:
        // direction (0, 0, 1) with power 5 gives torque about +x of 5. direction.y plays no part
        // here.
        body->AddTorque({m_MovePower * direction.z, 0.0f, -m_MovePower * direction.x});
        return;
    }
    // Only force throws of a soccer ball get a random lift. It overwrites the stored direction.y,
    // so a later Move() uses it too.
    if (ballType == BallType::SoccerBall)
        direction.y = float(engine::World::Random().Range(2, 7));
    body->AddForce(m_MovePower * direction);
}

void BallScript::Reset(glm::vec3 startPos) {
    if (engine::Rigidbody* body = Body()) {
        body->isKinematic = true;
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
    engine::Transform& t = GetGameObject()->GetTransform();
    t.SetPosition(startPos);
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    GetGameObject()->SetActive(true);
}

void BallScript::Push(glm::vec3 push) {
    engine::Rigidbody* body = Body();
    if (!body)
        return;
    if (m_UseTorque)
        body->AddTorque({m_MovePower * push.z, 0.0f, -m_MovePower * push.x});
    else
        body->AddForce(m_MovePower * push);
}

void BallScript::Move() {
    Push(direction);
}

void BallScript::Move(glm::vec3 moveDirection, bool jump) {
    Push(moveDirection);
    engine::Rigidbody* body = Body();
    // The jump needs ground within k_GroundRayLength below the ball's position, and its impulse
    // comes on top of the push above.
    if (jump && body &&
        engine::Physics::Raycast(GetGameObject()->GetTransform().Position(), glm::vec3(0, -1, 0),
                                 k_GroundRayLength))
        body->AddForce(glm::vec3(0.0f, m_JumpPower, 0.0f), engine::ForceMode::Impulse);
}

void BallScript::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject()->CompareTag("Goal"))
        return;
    engine::Log::Info("Goal");
    if (SportsMatch* match = _sportsMatch.Get())
        match->OnGoal();
}

void BallScript::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("GoalKeeper"))
        return;
    engine::Log::Info("GoalKeeper");
    if (SportsMatch* match = _sportsMatch.Get())
        match->ResetSoccerPenalty();
}

void BallScript::Reflect(engine::TypeBuilder<BallScript>& t) {
    t.Field("ballType", &BallScript::ballType)
        .Field("m_MovePower", &BallScript::m_MovePower)
        .Field("m_UseTorque", &BallScript::m_UseTorque)
        .Field("m_MaxAngularVelocity", &BallScript::m_MaxAngularVelocity)
        .Field("m_JumpPower", &BallScript::m_JumpPower)
        .Field("direction", &BallScript::direction)
        .Field("soccerBallMesh", &BallScript::soccerBallMesh)
        .Field("basketBallMesh", &BallScript::basketBallMesh)
        .Field("soccerBallMaterial", &BallScript::soccerBallMaterial)
        .Field("basketBallMaterial", &BallScript::basketBallMaterial)
        .Method("Throw", &BallScript::Throw)
        .Method("Move", static_cast<void (BallScript::*)()>(&BallScript::Move));
}

} // namespace game
