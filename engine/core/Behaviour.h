#pragma once

#include "engine/core/Component.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Routine.h"

#include <cstdint>

namespace engine {

class Collider;
class Collider2D;
struct Collision;

// Which per-frame calls a behaviour type defines; only those are made.
enum CallMask : uint8_t {
    CallsUpdate = 1,
    CallsFixedUpdate = 2,
    CallsLateUpdate = 4,
};

// A component with a lifecycle: Awake, OnEnable, Start, Update, FixedUpdate,
// LateUpdate, OnDisable, OnDestroy. Owns the routines it starts.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics calls, made after each physics step to the behaviours of both
    // objects of a pair. Triggers report overlaps; solid pairs report contacts.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // Overlaps of the flat colliders on UI objects, per physics step.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    // Starts a routine now; it runs until its first wait. Returns an id for
    // StopRoutine, or an empty id when the object is inactive (logged).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRunning(RoutineId id) const;

    // Delayed calls count game time, survive deactivation, end with the behaviour.
    template <class T>
    void Invoke(void (T::*method)(), float delaySeconds) {
        ScheduleCall(DelayedCall::Of(method), delaySeconds, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delaySeconds, float repeatSeconds) {
        ScheduleCall(DelayedCall::Of(method), delaySeconds, repeatSeconds);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelCalls(DelayedCall::Of(method), false);
    }
    void CancelInvoke() { CancelCalls({}, true); }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return HasCalls(DelayedCall::Of(method), false);
    }
    bool IsInvoking() const { return HasCalls({}, true); }

    uint8_t GetCallMask() const { return _callMask; }
    void SetCallMask(uint8_t mask) { _callMask = mask; }

private:
    friend class World;
    friend class RoutineScheduler;
    void ScheduleCall(const DelayedCall& call, float delay, float repeat);
    void CancelCalls(const DelayedCall& call, bool all);
    bool HasCalls(const DelayedCall& call, bool all) const;

    // Where it is in the per-frame lists, -1 = not listed.
    int32_t _listSlot[3] = {-1, -1, -1};
    // The head of the owned routines' list (a slot index, 0 = none) shares a
    // word with the flags, so that a behaviour is 40 bytes and one with a few
    // fields of its own fits a cache line.
    static constexpr unsigned kRoutineIndexBits = 20;
    uint32_t _firstRoutine : kRoutineIndexBits = 0;
    uint32_t _callMask : 3 = 0;
    bool _enabled : 1 = true;
    bool _awoken : 1 = false;
    bool _live : 1 = false; // OnEnable made and not yet undone by OnDisable
    bool _started : 1 = false;
    bool _startQueued : 1 = false;
};

// The call mask of a type, from which of the per-frame calls it overrides.
template <class T>
constexpr uint8_t CallMaskOf() {
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
        mask |= CallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
        mask |= CallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
        mask |= CallsLateUpdate;
    return mask;
}

} // namespace engine
