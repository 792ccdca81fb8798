/*
 * Hands out slots, taking the most recently freed one first and appending only when the free list
 * is empty. A slot goes from address to killed mark to free mark, or straight from address to
 * free.
 */
#include "engine/core/ObjectTable.h"

#include "engine/core/Object.h"

namespace engine {

constinit SlotPages<uintptr_t, 10, ObjectTable::kMaxSlots> ObjectTable::_slots;
uint32_t ObjectTable::_firstFree = 0;
size_t ObjectTable::_live = 0;

Handle ObjectTable::Register(Object* object) {
    uint32_t index;
    uint32_t generation = 1;
    if (_firstFree != 0) {
        index = _firstFree;
        uintptr_t mark = _slots[index];
        _firstFree = NextOf(mark);
        generation = GenerationOf(mark);
    } else {
        index = _slots.Append();
        // Marks slot 0 along with the first real slot, so an empty handle resolves to null.
        if (index == 1)
            _slots[0] = Mark(0, 0, true);
    }
    _slots[index] = reinterpret_cast<uintptr_t>(object);
    ++_live;
    return {index, generation};
}

void ObjectTable::Kill(Handle handle) {
    if (handle.index == 0 || handle.index >= _slots.Size())
        return;
    uintptr_t& s = _slots[handle.index];
    if ((s & kMark) || reinterpret_cast<Object*>(s)->_handle.generation != handle.generation)
        return;
    s = Mark(handle.generation + 1, 0, true);
}

void ObjectTable::Release(Handle handle) {
    if (handle.index == 0 || handle.index >= _slots.Size())
        return;
    uintptr_t& s = _slots[handle.index];
    // A live handle is killed first; a killed one has generation + 1.
    if (!(s & kMark)) {
        if (reinterpret_cast<Object*>(s)->_handle.generation != handle.generation)
            return;
    } else if (!(s & kKilled) || GenerationOf(s) != handle.generation + 1) {
        // A free slot or an older handle ends here, so a repeated release cannot link a slot
        // twice.
        return;
    }
    // Handle {5, 1} leaves generation 2 here whether or not Kill came first, so the next object in
    // slot 5 gets {5, 2}.
    s = Mark(handle.generation + 1, _firstFree, false);
    _firstFree = handle.index;
    --_live;
}

} // namespace engine
