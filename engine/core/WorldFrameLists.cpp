/*
 * Keeps the lists of behaviours that get Update, FixedUpdate and LateUpdate, and runs them. A
 * behaviour enters through AddToLists once it has started, and stores its index in each list, or
 * -1 when absent. Removal leaves a null hole, which RunList closes after its pass.
 */
#include "engine/core/World.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"

#include <exception>

namespace engine {

void World::AddToLists(Behaviour& b) {
    static constexpr uint8_t bits[3] = {CallsUpdate, CallsFixedUpdate, CallsLateUpdate};
    for (int k = 0; k < 3; ++k)
        if ((b._callMask & bits[k]) && b._listSlot[k] < 0) {
            b._listSlot[k] = int32_t(_lists[k].size());
            _lists[k].push_back(&b);
        }
}

void World::RemoveFromLists(Behaviour& b) {
    for (int k = 0; k < 3; ++k)
        if (b._listSlot[k] >= 0) {
            // Erasing would shift the entries after it, spoiling their stored slots and any pass
            // under way.
            _lists[k][size_t(b._listSlot[k])] = nullptr;
            b._listSlot[k] = -1;
            _listHoles[k] = true;
        }
}

// One pass per list, so that each call is a plain virtual call.
template <World::ListKind kind>
void World::RunList() {
    auto& list = _lists[kind];
    // A count and not a flag, so that if passes nest, the outermost one closes the holes.
    ++_iterating[kind];
    // Behaviours added during the pass wait for the next one.
    for (size_t i = 0, n = list.size(); i < n; ++i)
        if (Behaviour* b = list[i]) {
            try {
                if constexpr (kind == UpdateList)
                    b->Update();
                else if constexpr (kind == FixedList)
                    b->FixedUpdate();
                else
                    b->LateUpdate();
            } catch (const std::exception& e) {
                Log::Error("World: {} failed: {}", b->GetName(), e.what());
            }
        }
    --_iterating[kind];
    if (_listHoles[kind] && !_iterating[kind]) {
        // Closes holes in order: [A, null, C] becomes [A, C], and C's slot goes from 2 to 1.
        size_t kept = 0;
        for (Behaviour* b : list)
            if (b) {
                b->_listSlot[kind] = int32_t(kept);
                list[kept++] = b;
            }
        list.resize(kept);
        _listHoles[kind] = false;
    }
}
// World::Step calls these from another source file, so they must be instantiated here, where the
// body is.
template void World::RunList<World::UpdateList>();
template void World::RunList<World::FixedList>();
template void World::RunList<World::LateList>();

void World::RunStarts() {
    if (_startQueue.empty())
        return;
    // Behaviours queued during a Start call land in the new queue and start next frame.
    std::vector<Ref<Behaviour>> queue;
    queue.swap(_startQueue);
    for (Ref<Behaviour>& ref : queue) {
        Behaviour* b = ref.Get();
        if (!b)
            continue;
        b->_startQueued = false;
        // One disabled before its start is dropped; with _startQueued cleared, enabling it queues
        // it again.
        if (!b->_live || b->_started)
            continue;
        // Set first, so that a behaviour re-enabled inside its own Start is not queued a second
        // time.
        b->_started = true;
        GuardedCall(*b, "Start", [&] { b->Start(); });
        if (b->_live && b->IsAlive())
            AddToLists(*b);
    }
}

} // namespace engine
