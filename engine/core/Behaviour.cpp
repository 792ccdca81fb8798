/*
 * Forwards a behaviour's routines and delayed calls to the current world's scheduler and queue,
 * naming itself as the owner. Enabling only flips a flag here and leaves the lifecycle calls to
 * the world. The destructor and SetEnabled first check that there is a world, as they may run
 * without one.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/DelayedCallQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

static_assert(sizeof(Behaviour) == 40, "a behaviour's flags and routine list share a word");

// Copies only the settings: list slots, owned routines and lifecycle flags start at their
// defaults, so a copy never passes for one already listed or awake.
Behaviour::Behaviour(const Behaviour& other)
    : Component(other), _callMask(other._callMask), _enabled(other._enabled) {}

Behaviour::~Behaviour() {
    if (_firstRoutine && World::HasCurrent())
        World::Current().Routines().StopAll(*this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    if (World::HasCurrent() && IsAlive())
        World::Current().RefreshBehaviour(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return _live && GetGameObject() && GetGameObject()->ActiveInHierarchy();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    // Release hands over the frame, so from here each path must either destroy it or give it to
    // the scheduler.
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    GameObject* go = GetGameObject();
    if (!IsAlive() || !go || !go->ActiveInHierarchy()) {
        Log::Error("Behaviour: a routine couldn't be started because the game object '{}' is inactive",
                   GetName());
        h.destroy();
        return {};
    }
    return World::Current().Routines().Start(*this, h);
}

void Behaviour::StopRoutine(RoutineId id) {
    World& w = World::Current();
    // Another behaviour's routine is left running; only its owner can stop it.
    if (id && w.Routines().OwnerOf(id.index) == this)
        w.Routines().Stop(id);
}

void Behaviour::StopAllRoutines() {
    World::Current().Routines().StopAll(*this);
}

bool Behaviour::IsRunning(RoutineId id) const {
    return World::Current().Routines().IsRunning(id);
}

void Behaviour::ScheduleCall(const DelayedCall& call, float delay, float repeat) {
    if (!IsAlive())
        return;
    World& w = World::Current();
    // A negative delay counts as zero: at time 10, a delay of -2 is due at 10. A repeat of zero or
    // less runs once, which is why Invoke passes -1.
    w.DelayedCalls().Schedule(*this, call, w.GetTime().time + std::max(delay, 0.0f), repeat);
}

void Behaviour::CancelCalls(const DelayedCall& call, bool all) {
    // A null call matches every call of this owner.
    World::Current().DelayedCalls().Cancel(*this, all ? nullptr : &call);
}

bool Behaviour::HasCalls(const DelayedCall& call, bool all) const {
    return World::Current().DelayedCalls().Has(*this, all ? nullptr : &call);
}

} // namespace engine
