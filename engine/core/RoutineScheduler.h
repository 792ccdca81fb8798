#pragma once

#include "engine/core/Routine.h"
#include "engine/core/SlotPages.h"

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
    Behaviour* OwnerOf(uint32_t slot) const { return slot < _slots.Size() ? _slots[slot].owner : nullptr; }

    // Called from the awaiters while the routine suspends (a wait for the
    // next frame or physics step is asked in the routine's own promise).
    void WaitGameTime(uint32_t slot, double seconds);
    void WaitRealTime(uint32_t slot, double seconds);
    void WaitCondition(uint32_t slot, const std::function<bool()>* condition, bool whileTrue);
    void WaitRoutine(uint32_t slot, RoutineId other);

    // The clock every wait of this frame counts from.
    void BeginFrame(double gameTime, double realTime);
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
        bool stopRequested = false;
        bool hasWaiter = false; // a routine waits for this one (see _waiters)
        bool timed = false;     // in a timed heap: the slot is freed when the entry comes up
    };
    // A timed wait names its slot only: a slot whose routine ended while it
    // waits stays taken (empty) until its entry comes up, so no generation is
    // needed here. The order breaks ties of the same due time first come first.
    struct TimedWait {
        double due;
        uint32_t order;
        uint32_t slot;
    };
    struct ConditionWait {
        uint32_t slot;
        uint32_t generation;
        const std::function<bool()>* condition;
        bool whileTrue;
    };
    // Routines waiting for the next frame or physics step, by handle, so that
    // resuming one touches only its own frame. A pass resumes the listed ones
    // and keeps those that ask again in place, packed towards the front; what
    // is asked meanwhile comes in apart and joins the list at the next flip.
    // A routine that ends while listed leaves a hole (its promise says where
    // its entry is). An entry never has both list bits: those are the
    // promise's marks (being resumed, asking for a frame or a step).
    static constexpr uint32_t kFrameList = 1u << 30, kFixedList = 2u << 30, kListBits = 3u << 30;
    static constexpr uint32_t kResuming = Routine::promise_type::kResuming;
    static_assert(kResuming == kListBits);
    static constexpr uint32_t kIncomingBit = 1u << 29, kIndexBits = kIncomingBit - 1;
    // Handles in a plain array and a count, so that adding is a store and an
    // increment.
    struct HandleBuffer {
        std::unique_ptr<Routine::Handle[]> entries;
        uint32_t count = 0;
        uint32_t capacity = 0;
        void Reserve(uint32_t needed);
    };
    struct HandleLists {
        explicit HandleLists(uint32_t listBits) : list(listBits) {}
        HandleBuffer listed;   // resumed by the next pass
        HandleBuffer incoming; // asked since the last flip
        const uint32_t list;
        [[gnu::always_inline]] void Add(Routine::Handle routine) {
            if (incoming.count == incoming.capacity) [[unlikely]]
                incoming.Reserve(incoming.count + 1);
            routine.promise().waitEntry = list | kIncomingBit | incoming.count;
            incoming.entries[incoming.count++] = routine;
        }
        // What was asked so far joins the list the next pass resumes.
        void Flip();
        void Clear(uint32_t entry) {
            (entry & kIncomingBit ? incoming : listed).entries[entry & kIndexBits] = {};
        }
    };

    bool Valid(uint32_t slot, uint32_t generation) const {
        if (slot >= _slots.Size())
            return false;
        const Slot& s = _slots[slot];
        return s.generation == generation && s.handle;
    }
    bool IsResuming(uint32_t slot) const { return _slots[slot].handle.promise().waitEntry == kResuming; }
    uint32_t NewSlot();
    void FreeSlot(uint32_t slot);
    void Resume(uint32_t slot) { Resume(_slots[slot].handle); }
    void Resume(Routine::Handle routine);
    void AfterResume(Routine::Handle routine, uint32_t asked);
    void Finish(uint32_t slot);
    void PushTimed(std::vector<TimedWait>& heap, double due, uint32_t slot);
    void RunTimed(std::vector<TimedWait>& heap, double now);
    void RenumberTimed();
    template <uint32_t kAsks>
    void RunListed(HandleLists& lists);
    void RunReady();

    // 256 slots of 32 bytes a page; a behaviour keeps a slot's index in 20 bits.
    SlotPages<Slot, 8, 1u << 20> _slots;
    uint32_t _firstFree = 0;
    // Who waits for a routine, by its slot: few routines have one.
    std::unordered_map<uint32_t, RoutineId> _waiters;
    size_t _live = 0;
    // A stop asked of a routine being resumed takes effect when it next suspends.
    size_t _stopsAsked = 0;
    uint32_t _order = 0;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    std::vector<TimedWait> _gameHeap;
    std::vector<TimedWait> _realHeap;
    std::vector<TimedWait> _timedScratch;
    HandleLists _frameWaits{kFrameList};
    HandleLists _fixedWaits{kFixedList};
    std::vector<ConditionWait> _conditions;
    std::vector<RoutineId> _ready;
};

} // namespace engine
