#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Behaviour;

// Keeps every started routine and what it waits for. Behaviours own their
// routines (a list threaded through the slots); the scheduler resumes them in
// the frame's routine pass and destroys them when they end or are stopped.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Behaviour& owner, Routine::Handle handle, RoutineId waiter = {});
    void Stop(RoutineId id);
    void StopAll(Behaviour& owner);
    bool IsRunning(RoutineId id) const;
    size_t Count() const { return _live; }
    Behaviour* OwnerOf(uint32_t slot) const { return _slots[slot].owner; }

    // Called from the awaiters while the routine in slot suspends.
    void WaitGameTime(uint32_t slot, double seconds);
    void WaitRealTime(uint32_t slot, double seconds);
    void WaitFrame(uint32_t slot);
    void WaitFixedStep(uint32_t slot);
    void WaitCondition(uint32_t slot, const std::function<bool()>* condition, bool whileTrue);
    void WaitRoutine(uint32_t slot, RoutineId other);
    void MarkDone(uint32_t slot);

    // The clock every wait of this frame counts from.
    void BeginFrame(uint64_t frame, double gameTime, double realTime);
    // The frame's routine pass.
    void RunDue();
    void RunFixedStep();

private:
    struct Slot {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        uint32_t generation = 1;
        uint32_t nextInOwner = 0; // also the free list's link
        uint32_t prevInOwner = 0;
        uint32_t waiter = 0; // slot of a routine waiting for this one
        uint32_t waiterGeneration = 0;
        bool running = false;
        bool done = false;
        bool stopRequested = false;
    };
    struct TimedWait {
        double due;
        uint64_t order;
        uint32_t slot;
        uint32_t generation;
    };
    struct FrameWait {
        uint32_t slot;
        uint32_t generation;
        uint64_t frame;
    };
    struct ConditionWait {
        uint32_t slot;
        uint32_t generation;
        const std::function<bool()>* condition;
        bool whileTrue;
    };

    RoutineId IdOf(uint32_t slot) const { return {slot, _slots[slot].generation}; }
    bool Valid(uint32_t slot, uint32_t generation) const {
        return slot < _slots.size() && _slots[slot].generation == generation && _slots[slot].handle;
    }
    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    void PushTimed(std::vector<TimedWait>& heap, double due, uint32_t slot);
    void RunTimed(std::vector<TimedWait>& heap, double now);
    void RunReady();

    std::vector<Slot> _slots;
    uint32_t _firstFree = 0;
    size_t _live = 0;
    uint64_t _order = 0;
    uint64_t _frame = 0;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    std::vector<TimedWait> _gameHeap;
    std::vector<TimedWait> _realHeap;
    std::vector<FrameWait> _frameWaits;
    std::vector<FrameWait> _frameScratch;
    std::vector<RoutineId> _fixedWaits;
    std::vector<RoutineId> _fixedScratch;
    std::vector<ConditionWait> _conditions;
    std::vector<RoutineId> _ready;
};

} // namespace engine
