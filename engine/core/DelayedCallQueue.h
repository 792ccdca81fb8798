#pragma once

#include "engine/core/DelayedCall.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {

class Behaviour;

// Calls scheduled on behaviours after a delay of game time, optionally
// repeating. A call whose behaviour is gone is dropped when it comes due.
class DelayedCallQueue {
public:
    void Schedule(Behaviour& owner, const DelayedCall& call, double due, float repeat);
    // Cancels the owner's calls of this method, or all of them.
    void Cancel(const Behaviour& owner, const DelayedCall* call);
    bool Has(const Behaviour& owner, const DelayedCall* call) const;
    // Runs the calls due at `now` that were scheduled before this pass.
    void RunDue(double now);
    size_t Pending() const { return _heap.size(); }

private:
    struct Entry {
        double due;
        uint64_t order;
        Handle owner;
        DelayedCall call;
        float repeat;
        bool cancelled;
    };
    static bool Later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
    bool Matches(const Entry& e, const Behaviour& owner, const DelayedCall* call) const;

    std::vector<Entry> _heap;
    std::vector<Entry> _parked;
    uint64_t _order = 0;
};

} // namespace engine
