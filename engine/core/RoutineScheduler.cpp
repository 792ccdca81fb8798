#include "engine/core/RoutineScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// Frame times are sums of floating-point steps; a wait that is due within this
// margin is due.
constexpr double kDueMargin = 1e-5;

bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}

} // namespace

RoutineScheduler::RoutineScheduler() : _slots(1) {}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 1; i < _slots.size(); ++i)
        if (_slots[i].handle)
            _slots[i].handle.destroy();
}

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine::Handle handle, RoutineId waiter) {
    uint32_t slot;
    if (_firstFree) {
        slot = _firstFree;
        _firstFree = _slots[slot].nextInOwner;
    } else {
        slot = uint32_t(_slots.size());
        _slots.emplace_back();
    }
    {
        Slot& s = _slots[slot];
        s.handle = handle;
        s.owner = &owner;
        s.done = s.running = s.stopRequested = false;
        s.waiter = waiter.index;
        s.waiterGeneration = waiter.generation;
        s.prevInOwner = 0;
        s.nextInOwner = owner._firstRoutine;
        if (owner._firstRoutine)
            _slots[owner._firstRoutine].prevInOwner = slot;
        owner._firstRoutine = slot;
    }
    handle.promise().slot = slot;
    ++_live;
    RoutineId id = IdOf(slot);
    Resume(slot);
    return id;
}

void RoutineScheduler::Resume(uint32_t slot) {
    {
        Slot& s = _slots[slot];
        if (!s.handle || s.done || s.stopRequested || s.running)
            return;
        s.running = true;
    }
    _slots[slot].handle.resume(); // may grow _slots
    Slot& s = _slots[slot];
    s.running = false;
    if (s.done || s.stopRequested)
        Finish(slot);
}

void RoutineScheduler::Finish(uint32_t slot) {
    Slot& s = _slots[slot];
    Behaviour* owner = s.owner;
    if (s.prevInOwner)
        _slots[s.prevInOwner].nextInOwner = s.nextInOwner;
    else if (owner)
        owner->_firstRoutine = s.nextInOwner;
    if (s.nextInOwner)
        _slots[s.nextInOwner].prevInOwner = s.prevInOwner;
    Routine::Handle h = s.handle;
    RoutineId waiter{s.waiter, s.waiterGeneration};
    s.handle = {};
    s.owner = nullptr;
    ++s.generation;
    s.nextInOwner = _firstFree;
    s.prevInOwner = 0;
    s.waiter = 0;
    _firstFree = slot;
    --_live;
    h.destroy(); // runs the routine's local destructors
    if (waiter && Valid(waiter.index, waiter.generation))
        _ready.push_back(waiter);
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!Valid(id.index, id.generation))
        return;
    Slot& s = _slots[id.index];
    if (s.running) {
        s.stopRequested = true; // ends when it next suspends
        return;
    }
    Finish(id.index);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    // Mark first, so that a stopped routine's waiter in the same list is not
    // made ready by the routines ended before it.
    for (uint32_t i = owner._firstRoutine; i; i = _slots[i].nextInOwner)
        _slots[i].stopRequested = true;
    uint32_t i = owner._firstRoutine;
    while (i) {
        uint32_t next = _slots[i].nextInOwner;
        if (!_slots[i].running)
            Finish(i);
        i = next;
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return Valid(id.index, id.generation) && !_slots[id.index].stopRequested;
}

void RoutineScheduler::BeginFrame(uint64_t frame, double gameTime, double realTime) {
    _frame = frame;
    _gameTime = gameTime;
    _realTime = realTime;
}

void RoutineScheduler::PushTimed(std::vector<TimedWait>& heap, double due, uint32_t slot) {
    heap.push_back({due, _order++, slot, _slots[slot].generation});
    std::push_heap(heap.begin(), heap.end(), [](auto& a, auto& b) { return Later(a, b); });
}

void RoutineScheduler::WaitGameTime(uint32_t slot, double seconds) {
    if (seconds <= 0.0)
        return WaitFrame(slot);
    PushTimed(_gameHeap, _gameTime + seconds, slot);
}

void RoutineScheduler::WaitRealTime(uint32_t slot, double seconds) {
    if (seconds <= 0.0)
        return WaitFrame(slot);
    PushTimed(_realHeap, _realTime + seconds, slot);
}

void RoutineScheduler::WaitFrame(uint32_t slot) {
    _frameWaits.push_back({slot, _slots[slot].generation, _frame});
}

void RoutineScheduler::WaitFixedStep(uint32_t slot) {
    _fixedWaits.push_back(IdOf(slot));
}

void RoutineScheduler::WaitCondition(uint32_t slot, const std::function<bool()>* condition, bool whileTrue) {
    _conditions.push_back({slot, _slots[slot].generation, condition, whileTrue});
}

void RoutineScheduler::WaitRoutine(uint32_t slot, RoutineId other) {
    Slot& o = _slots[other.index];
    o.waiter = slot;
    o.waiterGeneration = _slots[slot].generation;
}

void RoutineScheduler::MarkDone(uint32_t slot) {
    _slots[slot].done = true;
}

void RoutineScheduler::RunTimed(std::vector<TimedWait>& heap, double now) {
    auto later = [](auto& a, auto& b) { return Later(a, b); };
    // Waits pushed while this runs are due later than now (a zero wait is a
    // frame wait), so the loop ends.
    while (!heap.empty() && heap.front().due <= now + kDueMargin) {
        std::pop_heap(heap.begin(), heap.end(), later);
        TimedWait w = heap.back();
        heap.pop_back();
        if (Valid(w.slot, w.generation))
            Resume(w.slot);
    }
}

void RoutineScheduler::RunReady() {
    // In the order they became ready; resuming one may make more ready.
    for (size_t i = 0; i < _ready.size(); ++i) {
        RoutineId id = _ready[i];
        if (Valid(id.index, id.generation))
            Resume(id.index);
    }
    _ready.clear();
}

void RoutineScheduler::RunDue() {
    RunReady();
    // Frame waits from earlier frames; those made during this frame wait on.
    _frameScratch.clear();
    std::swap(_frameScratch, _frameWaits);
    for (const FrameWait& w : _frameScratch) {
        if (w.frame >= _frame)
            _frameWaits.push_back(w);
        else if (Valid(w.slot, w.generation))
            Resume(w.slot);
    }
    RunTimed(_gameHeap, _gameTime);
    RunTimed(_realHeap, _realTime);
    // Conditions: each is tested once per pass; one registered during the
    // pass waits for the next.
    size_t count = _conditions.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        ConditionWait w = _conditions[i];
        if (!Valid(w.slot, w.generation))
            continue;
        bool holds = (*w.condition)();
        if (holds != w.whileTrue) {
            _ready.push_back({w.slot, w.generation});
        } else {
            _conditions[kept++] = w;
        }
    }
    _conditions.erase(_conditions.begin() + kept, _conditions.begin() + count);
    RunReady();
}

void RoutineScheduler::RunFixedStep() {
    _fixedScratch.clear();
    std::swap(_fixedScratch, _fixedWaits);
    for (RoutineId id : _fixedScratch)
        if (Valid(id.index, id.generation))
            Resume(id.index);
}

} // namespace engine
