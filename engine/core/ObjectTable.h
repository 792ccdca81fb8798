#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

// Slot index plus generation. Index 0 is never used, so a zero handle is empty.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(Handle, Handle) = default;
};

// Every live engine object has a slot here. Killing an object raises its
// slot's generation at once, so every handle to it stops resolving; the slot
// is reused (with the raised generation) once the object is freed.
class ObjectTable {
public:
    static Handle Register(Object* object);
    static void Kill(Handle handle);    // handles stop resolving; slot stays taken
    static void Release(Handle handle); // slot becomes reusable
    static Object* Resolve(Handle handle) {
        if (handle.index >= _slots.size())
            return nullptr;
        const Slot& s = _slots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    static size_t LiveCount() { return _live; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };
    static std::vector<Slot> _slots; // slot 0 stays empty
    static uint32_t _firstFree;
    static size_t _live;
};

} // namespace engine
