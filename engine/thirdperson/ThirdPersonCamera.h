#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;

// Follows a target from behind at an orbit that the camera pad turns, framed
// by named states ("Default", "Selfie", ...) and blended smoothly between
// them. Runs after the per-frame calls, in LateUpdate, on game time. With
// readInput the "Mouse X" and "Mouse Y" axes turn the orbit (right and up
// positive, turnSpeed degrees per axis unit).
class ThirdPersonCamera final : public Behaviour {
public:
    // One framing of the target. Yaw and pitch add to the orbit's; yaw 180
    // looks at the target from the front.
    struct State {
        std::string name;
        glm::vec3 offset{0.0f}; // pivot offset from the target, in the camera's yaw frame
        float distance = 3.0f;  // from the pivot, backwards along the view
        float height = 1.5f;    // pivot above the target
        float fieldOfView = 60.0f;
        float yaw = 0.0f;
        float pitch = 10.0f; // positive looks down
        static void Reflect(TypeBuilder<State>& t);
    };

    Ref<Transform> target;
    std::vector<State> states;
    std::string startState = "Default";
    float blendTime = 0.5f; // seconds of a state change
    float minPitch = -40.0f, maxPitch = 70.0f;
    // While set the camera holds still: no follow, no turning, no blend.
    bool lockCamera = false;
    bool readInput = true;
    float turnSpeed = 2.0f;

    static void Reflect(TypeBuilder<ThirdPersonCamera>& t);

    void Awake() override;
    void LateUpdate() override;

    // Blends into a named state over blendTime (or the given seconds).
    void SetState(const std::string& name);
    void SetState(const std::string& name, float blendSeconds);
    const std::string& CurrentStateName() const;
    // Progress of the last state change, 0 to 1; 1 once settled.
    float CurrentBlend() const;
    // The framing in use now, between the old and new state while blending.
    const State& CurrentPose() const { return _pose; }
    float FieldOfView() const { return _pose.fieldOfView; }

    // Turns the orbit by degrees (x yaw, y pitch); ignored while locked.
    void Rotate(glm::vec2 degrees);
    void SetOrbit(float yaw, float pitch);
    // The orbit's yaw: what movement input is relative to. State changes keep it.
    float OrbitYaw() const { return _yaw; }
    float OrbitPitch() const { return _pitch; }
    // Ends any blend and places the camera at once.
    void Snap();

private:
    int Find(const std::string& name) const;
    void Place();

    State _from, _pose;
    int _to = -1;
    double _elapsed = 0.0, _duration = 0.0;
    float _yaw = 0.0f, _pitch = 0.0f;
};

} // namespace engine
