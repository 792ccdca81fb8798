#include "engine/animation/GroundSpeedParameter.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Faster than this over the ground is a jump to a new place, not a motion.
constexpr float kTeleportSpeed = 20.0f;

} // namespace

void GroundSpeedParameter::Reflect(TypeBuilder<GroundSpeedParameter>& t) {
    t.Field("parameter", &GroundSpeedParameter::parameter)
        .Field("smoothing", &GroundSpeedParameter::smoothing);
}

void GroundSpeedParameter::OnEnable() {
    _primed = false;
    _speed = 0.0f;
}

void GroundSpeedParameter::Update() {
    glm::vec3 now = GetTransform().Position();
    float dt = Time::DeltaTime();
    if (!_primed || dt <= 0.0f) {
        _last = now;
        _primed = true;
        return;
    }
    glm::vec3 moved = now - _last;
    _last = now;
    float measured = std::sqrt(moved.x * moved.x + moved.z * moved.z) / dt;
    if (measured > kTeleportSpeed)
        measured = _speed;
    // Exponential smoothing that does not depend on the frame rate.
    float k = smoothing > 0.0f ? 1.0f - std::exp(-dt / smoothing) : 1.0f;
    _speed += (measured - _speed) * k;
    if (Animator* animator = GetGameObject()->GetComponent<Animator>())
        animator->SetFloat(parameter, _speed);
}

} // namespace engine
