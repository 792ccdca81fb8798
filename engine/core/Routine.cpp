/*
 * Connects co_await to the current world's scheduler: each awaiter passes on the slot in the
 * waiting routine's promise, and the scheduler resumes it later. A child routine is started under
 * its parent's owner, and the parent then waits on the child's id.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

#include <exception>

namespace engine {
namespace {

RoutineScheduler& Scheduler() {
    return World::Current().Routines();
}

} // namespace

// Swallowing the exception lets the routine reach its final suspend, so whoever waits for it
// resumes as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine: ended by an error: {}", e.what());
    } catch (...) {
        Log::Error("Routine: ended by an error");
    }
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineScheduler& scheduler = Scheduler();
    Behaviour* owner = scheduler.OwnerOf(parent.promise().slot);
    // Without an owner the child never runs: its frame is freed and the parent carries on.
    if (!owner) {
        child.destroy();
        return false;
    }
    // Start takes over the handle and runs the child up to its first wait, so it may be finished
    // already.
    RoutineId id = scheduler.Start(*owner, std::exchange(child, {}));
    if (!scheduler.IsRunning(id))
        return false; // ended without waiting: go on at once
    scheduler.WaitRoutine(parent.promise().slot, id);
    return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Scheduler().WaitGameTime(h.promise().slot, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Scheduler().WaitRealTime(h.promise().slot, seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    // The pointer stays good because the awaiter lives in the suspended routine's frame.
    Scheduler().WaitCondition(h.promise().slot, &condition, false);
}

void WaitWhile::await_suspend(Routine::Handle h) const {
    Scheduler().WaitCondition(h.promise().slot, &condition, true);
}

bool WaitForRoutine::await_ready() const {
    return !Scheduler().IsRunning(id);
}

void WaitForRoutine::await_suspend(Routine::Handle h) const {
    Scheduler().WaitRoutine(h.promise().slot, id);
}

} // namespace engine
