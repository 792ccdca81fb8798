#include "engine/core/RoutineScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}

} // namespace

RoutineScheduler::RoutineScheduler() {
    NewSlot(); // slot 0 stays empty
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 1; i < _slotCount; ++i)
        if (At(i).handle)
            At(i).handle.destroy();
}

uint32_t RoutineScheduler::NewSlot() {
    if (_firstFree) {
        uint32_t slot = _firstFree;
        _firstFree = At(slot).nextInOwner;
        return slot;
    }
    if ((_slotCount & (kPageSize - 1)) == 0)
        _pages.push_back(std::make_unique<Slot[]>(kPageSize));
    return _slotCount++;
}

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine::Handle handle, RoutineId waiter) {
    uint32_t slot = NewSlot();
    Slot& s = At(slot);
    s.handle = handle;
    s.owner = &owner;
    s.done = s.running = s.stopRequested = false;
    s.hasWaiter = bool(waiter);
    if (waiter)
        _waiters[slot] = waiter;
    s.prevInOwner = 0;
    s.nextInOwner = owner._firstRoutine;
    if (owner._firstRoutine)
        At(owner._firstRoutine).prevInOwner = slot;
    owner._firstRoutine = slot;
    handle.promise().slot = slot;
    ++_live;
    RoutineId id = IdOf(slot);
    Resume(slot);
    return id;
}

void RoutineScheduler::Resume(uint32_t slot) {
    Slot& s = At(slot); // pages never move
    if (!s.handle || s.done || s.stopRequested || s.running)
        return;
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.done || s.stopRequested)
        Finish(slot);
}

void RoutineScheduler::Finish(uint32_t slot) {
    Slot& s = At(slot);
    Behaviour* owner = s.owner;
    if (s.prevInOwner)
        At(s.prevInOwner).nextInOwner = s.nextInOwner;
    else if (owner)
        owner->_firstRoutine = s.nextInOwner;
    if (s.nextInOwner)
        At(s.nextInOwner).prevInOwner = s.prevInOwner;
    Routine::Handle h = s.handle;
    RoutineId waiter;
    if (s.hasWaiter) {
        auto it = _waiters.find(slot);
        waiter = it->second;
        _waiters.erase(it);
        s.hasWaiter = false;
    }
    s.handle = {};
    s.owner = nullptr;
    ++s.generation;
    s.nextInOwner = _firstFree;
    s.prevInOwner = 0;
    _firstFree = slot;
    --_live;
    h.destroy(); // runs the routine's local destructors
    if (waiter && Valid(waiter.index, waiter.generation))
        _ready.push_back(waiter);
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!Valid(id.index, id.generation))
        return;
    Slot& s = At(id.index);
    if (s.running) {
        s.stopRequested = true; // ends when it next suspends
        return;
    }
    Finish(id.index);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    // Mark first, so that a stopped routine's waiter in the same list is not
    // made ready by the routines ended before it.
    for (uint32_t i = owner._firstRoutine; i; i = At(i).nextInOwner)
        At(i).stopRequested = true;
    uint32_t i = owner._firstRoutine;
    while (i) {
        uint32_t next = At(i).nextInOwner;
        if (!At(i).running)
            Finish(i);
        i = next;
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return Valid(id.index, id.generation) && !At(id.index).stopRequested;
}

void RoutineScheduler::BeginFrame(uint64_t frame, double gameTime, double realTime) {
    _frame = frame;
    _gameTime = gameTime;
    _realTime = realTime;
}

void RoutineScheduler::PushTimed(std::vector<TimedWait>& heap, double due, uint32_t slot) {
    heap.push_back({due, _order++, slot, At(slot).generation});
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
    _frameWaits.push_back({slot, At(slot).generation, _frame});
}

void RoutineScheduler::WaitFixedStep(uint32_t slot) {
    _fixedWaits.push_back(IdOf(slot));
}

void RoutineScheduler::WaitCondition(uint32_t slot, const std::function<bool()>* condition, bool whileTrue) {
    _conditions.push_back({slot, At(slot).generation, condition, whileTrue});
}

void RoutineScheduler::WaitRoutine(uint32_t slot, RoutineId other) {
    At(other.index).hasWaiter = true;
    _waiters[other.index] = IdOf(slot);
}

void RoutineScheduler::MarkDone(uint32_t slot) {
    At(slot).done = true;
}

void RoutineScheduler::RunTimed(std::vector<TimedWait>& heap, double now) {
    // A wait begun in this pass waits for the next one, even one shorter than
    // the margin, so the loop ends.
    auto later = [](auto& a, auto& b) { return Later(a, b); };
    uint64_t passStart = _order;
    _timedScratch.clear();
    while (!heap.empty() && heap.front().due <= now + kDueMargin) {
        std::pop_heap(heap.begin(), heap.end(), later);
        TimedWait w = heap.back();
        heap.pop_back();
        if (w.order >= passStart)
            _timedScratch.push_back(w);
        else if (Valid(w.slot, w.generation))
            Resume(w.slot);
    }
    for (const TimedWait& w : _timedScratch) {
        heap.push_back(w);
        std::push_heap(heap.begin(), heap.end(), later);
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
