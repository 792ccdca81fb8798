#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/mesh/Primitives.h"
#include "engine/serialize/Reflect.h"
#include "game/activities/BallType.h"

#include <glm/vec3.hpp>

namespace engine {
class MeshRenderer;
class Rigidbody;
} // namespace engine

namespace game {

class SportsMatch;

// The ball of a match: pushed by force or spun by torque when thrown, put back
// kinematic between throws, and telling the match about goals and saves.
class BallScript : public engine::Behaviour {
public:
    static constexpr float k_GroundRayLength = 1.0f;

    BallType ballType = BallType::SoccerBall;
    float m_MovePower = 5.0f;
    bool m_UseTorque = true;
    float m_MaxAngularVelocity = 25.0f;
    float m_JumpPower = 2.0f;
    glm::vec3 direction{0.0f};
    engine::PrimitiveType soccerBallMesh = engine::PrimitiveType::Sphere;
    engine::PrimitiveType basketBallMesh = engine::PrimitiveType::Sphere;
    engine::Material soccerBallMaterial;
    engine::Material basketBallMaterial;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void ApplyMeshProperties(BallType type);
    void Throw();
    // Kinematic again, at the position with no rotation, and shown.
    void Reset(glm::vec3 startPos);
    void SetDirection(float x) { direction.x = x; }
    void Move();
    void Move(glm::vec3 moveDirection, bool jump);

    engine::Rigidbody* Body();
    bool InPlay() const; // thrown and not yet put back
    int ThrowCount() const { return _throwCount; }

    static void Reflect(engine::TypeBuilder<BallScript>& t);

private:
    void Push(glm::vec3 push);

    engine::Ref<engine::MeshRenderer> _meshRenderer; // the ball's mesh holder
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<SportsMatch> _sportsMatch;
    int _throwCount = 0;
};

} // namespace game
