#pragma once

#include <cstddef>

namespace engine {

// Free lists by size class carved from 16 KiB blocks, so that many small
// objects of a kind cost their size and no malloc header. Blocks are kept for
// reuse and never handed back. Main thread only, as the world is. Sizes over
// 512 bytes, and everything under AddressSanitizer (so that a use of a freed
// object is still caught), go to the heap.
class SmallPool {
public:
    // Classes are multiples of granule (8 or 16); a piece is aligned to it.
    explicit SmallPool(std::size_t granule);
    SmallPool(const SmallPool&) = delete;
    SmallPool& operator=(const SmallPool&) = delete;

    void* Allocate(std::size_t size);
    void Free(void* p, std::size_t size);

    // The pool of routine frames and components: 16-byte classes.
    static SmallPool& Shared();

private:
    static constexpr std::size_t kMaxPooled = 512;
    struct FreePiece {
        FreePiece* next;
    };
    std::size_t ClassOf(std::size_t size) const { return (size + _granule - 1) / _granule; }

    std::size_t _granule;
    FreePiece* _free[kMaxPooled / 8 + 1] = {};
    std::byte* _cursor = nullptr;
    std::size_t _left = 0;
};

} // namespace engine
