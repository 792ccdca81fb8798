#include "engine/core/ObjectTable.h"

namespace engine {

std::vector<ObjectTable::Slot> ObjectTable::_slots;
uint32_t ObjectTable::_firstFree = 0;
size_t ObjectTable::_live = 0;

Handle ObjectTable::Register(Object* object) {
    uint32_t index;
    if (_firstFree != 0) {
        index = _firstFree;
        _firstFree = _slots[index].nextFree;
    } else {
        if (_slots.empty())
            _slots.emplace_back();
        index = uint32_t(_slots.size());
        _slots.emplace_back();
    }
    Slot& s = _slots[index];
    s.object = object;
    s.nextFree = 0;
    ++_live;
    return {index, s.generation};
}

void ObjectTable::Kill(Handle handle) {
    if (handle.index == 0 || handle.index >= _slots.size())
        return;
    Slot& s = _slots[handle.index];
    if (s.generation != handle.generation)
        return;
    s.object = nullptr;
    ++s.generation;
}

void ObjectTable::Release(Handle handle) {
    if (handle.index == 0 || handle.index >= _slots.size())
        return;
    Slot& s = _slots[handle.index];
    // A live handle is killed first; a killed one has generation + 1.
    if (s.generation == handle.generation) {
        s.object = nullptr;
        ++s.generation;
    } else if (s.generation != handle.generation + 1) {
        return;
    }
    s.nextFree = _firstFree;
    _firstFree = handle.index;
    --_live;
}

} // namespace engine
