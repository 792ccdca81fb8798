/*
 * Turns the object's movement between frames into alternating left and right one-shots on its
 * AudioSource. Update adds up the ground covered and plays a step each time the sum reaches a
 * stride.
 */
#include "engine/audio/Footsteps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

#include <cmath>

namespace engine {

void Footsteps::OnEnable() {
    // The next Update then just records the position, so movement made while disabled is not
    // counted.
    _placed = false;
    _walking = false;
}

void Footsteps::Update() {
    glm::vec3 now = GetGameObject()->GetTransform().Position();
    glm::vec3 moved = now - _last;
    _last = now;
    if (!_placed) {
        _placed = true;
        return;
    }
    float dt = Time::DeltaTime();
    // Height is ignored, so falling or rising alone makes no steps.
    float step = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    if (dt <= 0.0f || step > maxStep || step < minSpeed * dt) {
        _walking = false;
        return;
    }
    // A walk from a standstill takes its first step after half a stride.
    if (!_walking)
        _distance = strideLength * 0.5f;
    _walking = true;
    _distance += step;
    if (_distance < strideLength)
        return;
    // The remainder carries over to keep the rhythm even: 0.8 m with a 0.75 m stride leaves 0.05
    // m.
    _distance -= strideLength;
    ++_steps;
    if (auto* source = GetComponent<AudioSource>())
        source->PlayOneShot(_steps % 2 ? leftClip : rightClip, volume);
}

void Footsteps::Reflect(TypeBuilder<Footsteps>& t) {
    t.Field("leftClip", &Footsteps::leftClip)
        .Field("rightClip", &Footsteps::rightClip)
        .Field("strideLength", &Footsteps::strideLength)
        .Field("minSpeed", &Footsteps::minSpeed)
        .Field("maxStep", &Footsteps::maxStep)
        .Field("volume", &Footsteps::volume);
}

} // namespace engine
