#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;

// Keeps every started routine and what it waits for. Behaviours own their
// routines (a list threaded through the slots); the scheduler resumes them in
// the frame's routine pass and destroys them when they end or are stopped.
// Slots live in fixed pages, so they never move and growth costs one page.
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
    Behaviour* OwnerOf(uint32_t slot) const { return slot < _slotCount ? At(slot).owner : nullptr; }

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
        bool running = false;
        bool done = false;
        bool stopRequested = false;
        bool hasWaiter = false; // a routine waits for this one (see _waiters)
    };
    static constexpr uint32_t kPageBits = 8; // 256 slots of 32 bytes
    static constexpr uint32_t kPageSize = 1u << kPageBits;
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

    Slot& At(uint32_t slot) { return _pages[slot >> kPageBits][slot & (kPageSize - 1)]; }
    const Slot& At(uint32_t slot) const { return _pages[slot >> kPageBits][slot & (kPageSize - 1)]; }
    RoutineId IdOf(uint32_t slot) const { return {slot, At(slot).generation}; }
    bool Valid(uint32_t slot, uint32_t generation) const {
        if (slot >= _slotCount)
            return false;
        const Slot& s = At(slot);
        return s.generation == generation && s.handle;
    }
    uint32_t NewSlot();
    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    void PushTimed(std::vector<TimedWait>& heap, double due, uint32_t slot);
    void RunTimed(std::vector<TimedWait>& heap, double now);
    void RunReady();

    std::vector<std::unique_ptr<Slot[]>> _pages;
    uint32_t _slotCount = 0; // slot 0 stays empty
    uint32_t _firstFree = 0;
    // Who waits for a routine, by its slot: few routines have one.
    std::unordered_map<uint32_t, RoutineId> _waiters;
    size_t _live = 0;
    uint64_t _order = 0;
    uint64_t _frame = 0;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    std::vector<TimedWait> _gameHeap;
    std::vector<TimedWait> _realHeap;
    std::vector<TimedWait> _timedScratch;
    std::vector<FrameWait> _frameWaits;
    std::vector<FrameWait> _frameScratch;
    std::vector<RoutineId> _fixedWaits;
    std::vector<RoutineId> _fixedScratch;
    std::vector<ConditionWait> _conditions;
    std::vector<RoutineId> _ready;
};

} // namespace engine
