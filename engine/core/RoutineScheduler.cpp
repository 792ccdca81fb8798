#include "engine/core/RoutineScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <new>

namespace engine {
namespace {

bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}
auto later = [](const auto& a, const auto& b) { return Later(a, b); };

// Timed waits are renumbered from 0 before their order could run out.
constexpr uint32_t kRenumberAt = std::numeric_limits<uint32_t>::max() - (1u << 28);

} // namespace

RoutineScheduler::RoutineScheduler() {
    static_assert(decltype(_slots)::kMaxSlots <= 1u << Behaviour::kRoutineIndexBits);
    _slots.Append(); // slot 0 stays empty
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 1; i < _slots.Size(); ++i)
        if (_slots[i].handle)
            _slots[i].handle.destroy();
    _slots.FreePages();
}

uint32_t RoutineScheduler::NewSlot() {
    if (_firstFree) {
        uint32_t slot = _firstFree;
        _firstFree = _slots[slot].nextInOwner;
        return slot;
    }
    return _slots.Append();
}

void RoutineScheduler::FreeSlot(uint32_t slot) {
    _slots[slot].nextInOwner = _firstFree;
    _firstFree = slot;
}

// Every resume of a routine goes through here: the common case (it asks for
// the next frame again, nobody asked it to stop) is a push and no slot read.
// Asking for a frame means it suspended, so it has not ended.
[[gnu::always_inline]] inline void RoutineScheduler::Resume(Routine::Handle routine) {
    Routine::promise_type& p = routine.promise();
    p.waitEntry = kResuming;
    routine.resume();
    uint32_t asked = p.waitEntry;
    if (asked == Routine::promise_type::kAsksFrame && !_stopsAsked) [[likely]]
        _frameWaits.Add(routine);
    else
        AfterResume(routine, asked);
}

void RoutineScheduler::AfterResume(Routine::Handle routine, uint32_t asked) {
    Routine::promise_type& p = routine.promise();
    p.waitEntry = 0;
    // Ended, or asked to stop while it ran: only then is its slot looked at.
    if (routine.done()) {
        uint32_t slot = p.slot;
        if (_slots[slot].stopRequested)
            --_stopsAsked;
        Finish(slot);
        return;
    }
    if (_stopsAsked && _slots[p.slot].stopRequested) {
        --_stopsAsked;
        Finish(p.slot);
        return;
    }
    if (asked == Routine::promise_type::kAsksFrame)
        _frameWaits.Add(routine);
    else if (asked == Routine::promise_type::kAsksFixedStep)
        _fixedWaits.Add(routine);
}

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine::Handle handle, RoutineId waiter) {
    uint32_t slot = NewSlot();
    Slot& s = _slots[slot];
    s.handle = handle;
    s.owner = &owner;
    s.stopRequested = false;
    s.hasWaiter = bool(waiter);
    if (waiter)
        _waiters[slot] = waiter;
    s.prevInOwner = 0;
    s.nextInOwner = owner._firstRoutine;
    if (owner._firstRoutine)
        _slots[owner._firstRoutine].prevInOwner = slot;
    owner._firstRoutine = slot;
    handle.promise().slot = slot;
    ++_live;
    RoutineId id = {slot, s.generation};
    Resume(handle);
    return id;
}

void RoutineScheduler::Finish(uint32_t slot) {
    Slot& s = _slots[slot]; // pages never move
    Behaviour* owner = s.owner;
    if (s.prevInOwner)
        _slots[s.prevInOwner].nextInOwner = s.nextInOwner;
    else if (owner)
        owner->_firstRoutine = s.nextInOwner;
    if (s.nextInOwner)
        _slots[s.nextInOwner].prevInOwner = s.prevInOwner;
    Routine::Handle h = s.handle;
    if (uint32_t entry = h.promise().waitEntry; entry && (entry & kListBits) != kListBits)
        ((entry & kListBits) == kFrameList ? _frameWaits : _fixedWaits).Clear(entry);
    RoutineId waiter;
    if (s.hasWaiter) {
        auto it = _waiters.find(slot);
        waiter = it->second;
        _waiters.erase(it);
        s.hasWaiter = false;
    }
    s.handle = {};
    s.owner = nullptr;
    s.stopRequested = false;
    ++s.generation;
    s.prevInOwner = 0;
    if (!s.timed) // else freed when its timed wait comes up
        FreeSlot(slot);
    --_live;
    h.destroy(); // runs the routine's local destructors
    if (waiter && Valid(waiter.index, waiter.generation))
        _ready.push_back(waiter);
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!Valid(id.index, id.generation))
        return;
    Slot& s = _slots[id.index];
    if (IsResuming(id.index)) {
        if (!s.stopRequested) {
            s.stopRequested = true; // ends when it next suspends
            ++_stopsAsked;
        }
        return;
    }
    Finish(id.index);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    // Mark first, so that a stopped routine's waiter in the same list is not
    // made ready by the routines ended before it.
    for (uint32_t i = owner._firstRoutine; i; i = _slots[i].nextInOwner)
        if (!_slots[i].stopRequested) {
            _slots[i].stopRequested = true;
            ++_stopsAsked;
        }
    uint32_t i = owner._firstRoutine;
    while (i) {
        uint32_t next = _slots[i].nextInOwner;
        if (!IsResuming(i)) {
            --_stopsAsked;
            Finish(i);
        }
        i = next;
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return Valid(id.index, id.generation) && !_slots[id.index].stopRequested;
}

void RoutineScheduler::BeginFrame(double gameTime, double realTime) {
    _gameTime = gameTime;
    _realTime = realTime;
    // Frame waits made up to now resume in this frame's pass.
    _frameWaits.Flip();
}

void RoutineScheduler::PushTimed(std::vector<TimedWait>& heap, double due, uint32_t slot) {
    assert(_order < std::numeric_limits<uint32_t>::max());
    _slots[slot].timed = true;
    heap.push_back({due, _order++, slot});
    std::push_heap(heap.begin(), heap.end(), later);
}

void RoutineScheduler::WaitGameTime(uint32_t slot, double seconds) {
    if (seconds <= 0.0) {
        _slots[slot].handle.promise().waitEntry = Routine::promise_type::kAsksFrame;
        return;
    }
    PushTimed(_gameHeap, _gameTime + seconds, slot);
}

void RoutineScheduler::WaitRealTime(uint32_t slot, double seconds) {
    if (seconds <= 0.0) {
        _slots[slot].handle.promise().waitEntry = Routine::promise_type::kAsksFrame;
        return;
    }
    PushTimed(_realHeap, _realTime + seconds, slot);
}

void RoutineScheduler::WaitCondition(uint32_t slot, const std::function<bool()>* condition, bool whileTrue) {
    _conditions.push_back({slot, _slots[slot].generation, condition, whileTrue});
}

void RoutineScheduler::WaitRoutine(uint32_t slot, RoutineId other) {
    _slots[other.index].hasWaiter = true;
    _waiters[other.index] = {slot, _slots[slot].generation};
}

void RoutineScheduler::RunTimed(std::vector<TimedWait>& heap, double now) {
    // A wait begun in this pass waits for the next one, even one shorter than
    // the margin, so the loop ends.
    uint32_t passStart = _order;
    _timedScratch.clear();
    while (!heap.empty() && heap.front().due <= now + kDueMargin) {
        std::pop_heap(heap.begin(), heap.end(), later);
        TimedWait w = heap.back();
        heap.pop_back();
        if (w.order >= passStart) {
            _timedScratch.push_back(w);
            continue;
        }
        Slot& s = _slots[w.slot];
        s.timed = false;
        if (s.handle)
            Resume(s.handle);
        else
            FreeSlot(w.slot); // its routine ended while it waited
    }
    for (const TimedWait& w : _timedScratch) {
        heap.push_back(w);
        std::push_heap(heap.begin(), heap.end(), later);
    }
}

void RoutineScheduler::RenumberTimed() {
    // Outside a pass: the same relative order from 0.
    std::vector<TimedWait*> all;
    all.reserve(_gameHeap.size() + _realHeap.size());
    for (auto* heap : {&_gameHeap, &_realHeap})
        for (TimedWait& w : *heap)
            all.push_back(&w);
    std::sort(all.begin(), all.end(), [](TimedWait* a, TimedWait* b) { return a->order < b->order; });
    _order = 0;
    for (TimedWait* w : all)
        w->order = _order++;
    for (auto* heap : {&_gameHeap, &_realHeap})
        std::make_heap(heap->begin(), heap->end(), later);
}

void RoutineScheduler::HandleBuffer::Reserve(uint32_t needed) {
    if (needed <= capacity)
        return;
    if (needed > kIndexBits + 1u)
        throw std::bad_alloc();
    uint32_t grown = std::min(std::max({capacity * 2, needed, 256u}), kIndexBits + 1u);
    auto more = std::make_unique<Routine::Handle[]>(grown);
    std::copy_n(entries.get(), count, more.get());
    entries = std::move(more);
    capacity = grown;
}

void RoutineScheduler::HandleLists::Flip() {
    if (!incoming.count)
        return;
    listed.Reserve(listed.count + incoming.count);
    for (uint32_t i = 0; i < incoming.count; ++i)
        if (Routine::Handle h = incoming.entries[i]) {
            h.promise().waitEntry = list | listed.count;
            listed.entries[listed.count++] = h;
        }
    incoming.count = 0;
}

template <uint32_t kAsks>
void RoutineScheduler::RunListed(HandleLists& lists) {
    // A routine that asks again keeps its place, moved down over the holes:
    // one store in the array being read. Everything else asked during the
    // pass goes to the incoming list, so this one neither grows nor moves.
    HandleBuffer& routines = lists.listed;
    Routine::Handle* entries = routines.entries.get();
    const uint32_t count = routines.count;
    const uint32_t list = kAsks == Routine::promise_type::kAsksFrame ? kFrameList : kFixedList;
    assert(list == lists.list);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Routine::Handle h = entries[i];
        if (!h)
            continue;
        Routine::promise_type& p = h.promise();
        p.waitEntry = kResuming;
        h.resume();
        uint32_t asked = p.waitEntry;
        if (asked == kAsks && !_stopsAsked) [[likely]] {
            p.waitEntry = list | kept;
            entries[kept++] = h;
        } else {
            AfterResume(h, asked);
        }
    }
    assert(routines.entries.get() == entries && routines.count == count);
    routines.count = kept;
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
    if (_order >= kRenumberAt)
        RenumberTimed();
    RunReady();
    // Frame waits from earlier frames; those made during this frame wait on.
    RunListed<Routine::promise_type::kAsksFrame>(_frameWaits);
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
    _fixedWaits.Flip();
    RunListed<Routine::promise_type::kAsksFixedStep>(_fixedWaits);
}

} // namespace engine
