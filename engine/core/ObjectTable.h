#pragma once

#include "engine/core/SlotPages.h"

#include <cstddef>
#include <cstdint>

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
//
// A slot is one word: a live object's address (its generation is the one in
// the object's own handle), or an odd mark holding the generation the next
// object gets, whether the slot is killed (still taken) and the free list's
// link. Slots live in fixed pages, so growth never copies the table.
class ObjectTable {
public:
    static Handle Register(Object* object);
    static void Kill(Handle handle);       // handles stop resolving; slot stays taken
    static void Release(Handle handle);    // slot becomes reusable
    static Object* Resolve(Handle handle); // in Object.h: it reads the object's handle
    static size_t LiveCount() { return _live; }

private:
    static constexpr uint32_t kMaxSlots = 1u << 26;
    static constexpr uintptr_t kMark = 1, kKilled = 2;

    static uintptr_t Mark(uint32_t generation, uint32_t next, bool killed) {
        return uintptr_t(generation) << 32 | uintptr_t(next) << 2 | (killed ? kKilled : 0) | kMark;
    }
    static uint32_t GenerationOf(uintptr_t mark) { return uint32_t(mark >> 32); }
    static uint32_t NextOf(uintptr_t mark) { return uint32_t(mark >> 2) & (kMaxSlots - 1); }

    // 1,024 slots of 8 bytes a page. Never freed, so objects freed during exit
    // still find their slots.
    static SlotPages<uintptr_t, 10, kMaxSlots> _slots;
    static uint32_t _firstFree;
    static size_t _live;
};

static_assert(sizeof(uintptr_t) == 8, "a slot packs a 32-bit generation beside its link");

} // namespace engine
