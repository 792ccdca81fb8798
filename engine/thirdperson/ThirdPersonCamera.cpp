/*
 * Keeps a camera in orbit round a target by adding two sources: the yaw and pitch that input
 * turns, and a pose blended between named states. SetState only sets up a blend; LateUpdate takes
 * input, advances the blend and then calls Place, so the transform is written from this frame's
 * values. Changes made through Rotate or SetOrbit show at the next Place. While lockCamera is set,
 * LateUpdate neither blends nor follows, but Snap still places the camera.
 */
#include "engine/thirdperson/ThirdPersonCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

// The name comes from b. Angles mix as plain numbers, so halfway from 350 to 10 is 180, not 0.
ThirdPersonCamera::State Blend(const ThirdPersonCamera::State& a, const ThirdPersonCamera::State& b,
                               float t) {
    ThirdPersonCamera::State s = b;
    s.offset = glm::mix(a.offset, b.offset, t);
    s.distance = glm::mix(a.distance, b.distance, t);
    s.height = glm::mix(a.height, b.height, t);
    s.fieldOfView = glm::mix(a.fieldOfView, b.fieldOfView, t);
    s.yaw = glm::mix(a.yaw, b.yaw, t);
    s.pitch = glm::mix(a.pitch, b.pitch, t);
    return s;
}

} // namespace

void ThirdPersonCamera::State::Reflect(TypeBuilder<State>& t) {
    t.Field("name", &State::name)
        .Field("offset", &State::offset)
        .Field("distance", &State::distance)
        .Field("height", &State::height)
        .Field("fieldOfView", &State::fieldOfView)
        .Field("yaw", &State::yaw)
        .Field("pitch", &State::pitch);
}

void ThirdPersonCamera::Reflect(TypeBuilder<ThirdPersonCamera>& t) {
    t.Field("target", &ThirdPersonCamera::target)
        .Field("states", &ThirdPersonCamera::states)
        .Field("startState", &ThirdPersonCamera::startState)
        .Field("blendTime", &ThirdPersonCamera::blendTime)
        .Field("minPitch", &ThirdPersonCamera::minPitch)
        .Field("maxPitch", &ThirdPersonCamera::maxPitch)
        .Field("lockCamera", &ThirdPersonCamera::lockCamera)
        .Field("readInput", &ThirdPersonCamera::readInput)
        .Field("turnSpeed", &ThirdPersonCamera::turnSpeed)
        .Method("SetState", &ThirdPersonCamera::SetState)
        .Method("Snap", &ThirdPersonCamera::Snap);
}

int ThirdPersonCamera::Find(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return int(i);
    return -1;
}

void ThirdPersonCamera::Awake() {
    _to = Find(startState);
    // An unknown start state falls back to the first one; with no states, -1 keeps a default pose
    // and LateUpdate skips blending.
    if (_to < 0) {
        Log::Error("ThirdPersonCamera: '{}' has no camera state '{}'", GetGameObject()->name, startState);
        _to = states.empty() ? -1 : 0;
    }
    _pose = _to >= 0 ? states[size_t(_to)] : State{};
    _from = _pose;
    if (Transform* t = target.Get())
        _yaw = t->EulerAngles().y; // start behind the target
    _elapsed = _duration = 0.0;
}

void ThirdPersonCamera::SetState(const std::string& name) {
    SetState(name, blendTime);
}

void ThirdPersonCamera::SetState(const std::string& name, float blendSeconds) {
    int index = Find(name);
    if (index < 0) {
        Log::Error("ThirdPersonCamera: '{}' has no camera state '{}'", GetGameObject()->name, name);
        return;
    }
    // Starting from the pose as it is now, not from the previous state, keeps a change in
    // mid-blend from jumping.
    _from = _pose;
    _to = index;
    _elapsed = 0.0;
    _duration = std::max(blendSeconds, 0.0f);
    // With no time to blend, the pose is taken at once instead of at the next LateUpdate.
    if (_duration == 0.0)
        _pose = states[size_t(index)];
}

const std::string& ThirdPersonCamera::CurrentStateName() const {
    static const std::string none;
    return _to >= 0 && size_t(_to) < states.size() ? states[size_t(_to)].name : none;
}

// A zero duration counts as finished, which also avoids dividing zero by zero.
float ThirdPersonCamera::CurrentBlend() const {
    return _duration <= 0.0 ? 1.0f : float(std::min(_elapsed / _duration, 1.0));
}

void ThirdPersonCamera::Rotate(glm::vec2 degrees) {
    if (!lockCamera)
        SetOrbit(_yaw + degrees.x, _pitch + degrees.y);
}

void ThirdPersonCamera::SetOrbit(float yaw, float pitch) {
    // The remainder keeps its sign: 725 becomes 5 and -370 becomes -10. The clamp needs minPitch
    // to be no greater than maxPitch.
    _yaw = std::fmod(yaw, 360.0f);
    _pitch = std::clamp(pitch, minPitch, maxPitch);
}

void ThirdPersonCamera::Snap() {
    // Ending the blend here stops the next LateUpdate from returning to a half-blended pose.
    _elapsed = _duration;
    if (_to >= 0 && size_t(_to) < states.size())
        _pose = states[size_t(_to)];
    Place();
}

void ThirdPersonCamera::LateUpdate() {
    if (lockCamera)
        return;
    // Pitch grows downwards: an upward drag looks up.
    if (glm::vec2 turn(Input::GetAxis("Mouse X"), -Input::GetAxis("Mouse Y"));
        readInput && turn != glm::vec2(0.0f))
        Rotate(turn * turnSpeed);
    if (_to >= 0 && size_t(_to) < states.size()) {
        _elapsed = std::min(_elapsed + Time::DeltaTime(), _duration);
        float t = CurrentBlend();
        // The curve eases in and out: a quarter of the time gives about 0.16 of the way. Mixing
        // from the fixed _from, not last frame's pose, keeps that curve exact.
        _pose = Blend(_from, states[size_t(_to)], t * t * (3.0f - 2.0f * t));
    }
    Place();
}

void ThirdPersonCamera::Place() {
    Transform* t = target.Get();
    if (!t)
        return;
    float yaw = _yaw + _pose.yaw;
    // SetOrbit limits only the orbit's pitch, so the sum needs its own limit short of straight up
    // or down: 80 plus a state's 20 gives 89.
    float pitch = std::clamp(_pitch + _pose.pitch, -89.0f, 89.0f);
    // The offset turns with yaw alone, so looking up or down does not tilt the pivot's place
    // beside the target.
    glm::quat facing = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    glm::quat view = Transform::FromEuler({pitch, yaw, 0.0f});
    glm::vec3 pivot = t->Position() + glm::vec3(0.0f, _pose.height, 0.0f) + facing * _pose.offset;
    Transform& self = GetTransform();
    // The camera sits behind the pivot along its own view direction, which keeps the pivot in the
    // middle of the view at any distance.
    self.SetPosition(pivot - view * glm::vec3(0, 0, 1) * _pose.distance);
    self.SetRotation(view);
}

} // namespace engine
