#include "engine/core/DelayedCallQueue.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

namespace engine {
void DelayedCallQueue::Schedule(Behaviour& owner, const DelayedCall& call, double due, float repeat) {
    _heap.push_back({due, _order++, owner.GetHandle(), call, repeat, false});
    std::push_heap(_heap.begin(), _heap.end(), Later);
}

bool DelayedCallQueue::Matches(const Entry& e, const Behaviour& owner, const DelayedCall* call) const {
    return !e.cancelled && e.owner == owner.GetHandle() && (!call || e.call.SameAs(*call));
}

void DelayedCallQueue::Cancel(const Behaviour& owner, const DelayedCall* call) {
    // A destroyed owner's calls can never run again (its handle no longer
    // resolves) and are dropped when due, so freeing many objects stays linear.
    if (!owner.IsAlive())
        return;
    for (Entry& e : _heap)
        if (Matches(e, owner, call))
            e.cancelled = true;
}

bool DelayedCallQueue::Has(const Behaviour& owner, const DelayedCall* call) const {
    if (!owner.IsAlive())
        return false;
    return std::any_of(_heap.begin(), _heap.end(), [&](const Entry& e) { return Matches(e, owner, call); });
}

void DelayedCallQueue::RunDue(double now) {
    uint64_t passStart = _order;
    _parked.clear();
    while (!_heap.empty() && _heap.front().due <= now + kDueMargin) {
        std::pop_heap(_heap.begin(), _heap.end(), Later);
        Entry e = _heap.back();
        _heap.pop_back();
        if (e.cancelled)
            continue;
        if (e.order >= passStart) {
            // Scheduled during this pass: it runs in the next one at the earliest.
            _parked.push_back(e);
            continue;
        }
        auto* owner = static_cast<Behaviour*>(ObjectTable::Resolve(e.owner));
        if (!owner)
            continue;
        if (e.repeat > 0.0f) {
            // Keeps its phase; at most one run per pass.
            _heap.push_back({e.due + e.repeat, _order++, e.owner, e.call, e.repeat, false});
            std::push_heap(_heap.begin(), _heap.end(), Later);
        }
        try {
            e.call.Run(owner);
        } catch (const std::exception& ex) {
            Log::Error("DelayedCallQueue: a delayed call on {} failed: {}", owner->GetName(), ex.what());
        }
    }
    for (const Entry& e : _parked) {
        _heap.push_back(e);
        std::push_heap(_heap.begin(), _heap.end(), Later);
    }
}

} // namespace engine
