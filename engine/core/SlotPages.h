#pragma once

#include <cstdint>
#include <new>

namespace engine {

// The storage of a slot table: slots in fixed pages of 2^PageBits, made as the
// table grows, so a slot never moves (a reference to it stays good) and growth
// copies nothing. Index 0 is taken with the first page and never handed out,
// so a zero index means none. What a slot holds, its generation and the free
// list are the owner's.
//
// The pages are not freed by a destructor: a table that lives as long as the
// process stays readable during exit, and an owner that ends calls FreePages.
template <class Slot, uint32_t PageBits, uint32_t MaxSlots>
class SlotPages {
public:
    static constexpr uint32_t kPageSize = 1u << PageBits;
    static constexpr uint32_t kMaxSlots = MaxSlots;

    constexpr SlotPages() = default;
    SlotPages(const SlotPages&) = delete;
    SlotPages& operator=(const SlotPages&) = delete;

    Slot& operator[](uint32_t index) { return _pages[index >> PageBits][index & (kPageSize - 1)]; }
    const Slot& operator[](uint32_t index) const {
        return _pages[index >> PageBits][index & (kPageSize - 1)];
    }
    // Slots handed out so far, slot 0 included.
    uint32_t Size() const { return _size; }

    // A slot that was never used, value-initialised.
    uint32_t Append() {
        if (_size == 0) {
            _pages[0] = new Slot[kPageSize]();
            _size = 1;
        }
        if (_size >= kMaxSlots)
            throw std::bad_alloc();
        if ((_size & (kPageSize - 1)) == 0)
            _pages[_size >> PageBits] = new Slot[kPageSize]();
        return _size++;
    }

    void FreePages() {
        for (uint32_t p = 0; p * kPageSize < _size; ++p)
            delete[] _pages[p];
        _size = 0;
    }

private:
    Slot* _pages[kMaxSlots >> PageBits] = {};
    uint32_t _size = 0;
};

} // namespace engine
