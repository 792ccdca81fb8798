#pragma once

#include <cstddef>

namespace engine {

// Free lists by size class, each class carved from 16 KiB blocks of its own,
// so that many small objects of a kind cost their size and no malloc header,
// and objects of one size (of one type, mostly) lie side by side instead of
// interleaving with others made at the same time. Blocks are kept for reuse
// and never handed back. Main thread only, as the world is. Sizes over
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
    static constexpr std::size_t kClasses = kMaxPooled / 8 + 1;
    FreePiece* _free[kClasses] = {};
    // Where each class carves its next piece, and the bytes left there.
    std::byte* _cursor[kClasses] = {};
    std::size_t _left[kClasses] = {};
};

} // namespace engine
