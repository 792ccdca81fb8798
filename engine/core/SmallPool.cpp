#include "engine/core/SmallPool.h"

#include <new>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif
constexpr std::size_t kBlock = 16 * 1024;
// Blocks start on a cache line, so a piece of 64 bytes (a routine's frame, a
// small component) lies on one line.
constexpr std::align_val_t kBlockAlignment{64};

} // namespace

SmallPool::SmallPool(std::size_t granule) : _granule(granule) {}

SmallPool& SmallPool::Shared() {
    // Never destroyed: objects freed during exit still find their pool.
    static SmallPool* pool = new SmallPool(16);
    return *pool;
}

void* SmallPool::Allocate(std::size_t size) {
    if (!kPooling || size > kMaxPooled)
        return ::operator new(size);
    std::size_t c = ClassOf(size ? size : 1);
    if (FreePiece* f = _free[c]) {
        _free[c] = f->next;
        return f;
    }
    std::size_t bytes = c * _granule;
    if (_left[c] < bytes) {
        // The rest of the old block is left unused; blocks are few and large.
        _cursor[c] = static_cast<std::byte*>(::operator new(kBlock, kBlockAlignment));
        _left[c] = kBlock;
    }
    void* piece = _cursor[c];
    _cursor[c] += bytes;
    _left[c] -= bytes;
    return piece;
}

void SmallPool::Free(void* p, std::size_t size) {
    if (!p)
        return;
    if (!kPooling || size > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    std::size_t c = ClassOf(size ? size : 1);
    auto* f = static_cast<FreePiece*>(p);
    f->next = _free[c];
    _free[c] = f;
}

} // namespace engine
