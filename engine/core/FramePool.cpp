/*
 * Serves routine frames from one free list per size class and, when that list is empty, by
 * advancing a cursor through a large block. A freed frame goes to the head of its list and is the
 * next one reused; blocks stay until the pool itself goes. No header records a frame's size, so
 * Free must be given the size used to allocate it.
 */
#include "engine/core/FramePool.h"

#include <memory>
#include <new>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kClass = 16;
// Under AddressSanitizer every frame comes from the heap, so that a use of
// a freed frame is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMaxPooled = 0;
#else
constexpr std::size_t kMaxPooled = 512;
#endif
constexpr std::size_t kBlock = 64 * 1024;

// The link is stored in the freed frame's own memory.
struct FreeFrame {
    FreeFrame* next;
};

struct Pool {
    FreeFrame* free[512 / kClass + 1] = {};
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::byte* cursor = nullptr;
    std::size_t left = 0;
};

Pool& P() {
    static Pool pool;
    return pool;
}

// Rounds up: 16 bytes give class 1, 17 give class 2, and 512 give class 32, the last list.
std::size_t ClassOf(std::size_t size) {
    return (size + kClass - 1) / kClass;
}

} // namespace

void* FramePool::Allocate(std::size_t size) {
    if (size > kMaxPooled)
        return ::operator new(size);
    Pool& p = P();
    std::size_t c = ClassOf(size);
    if (FreeFrame* f = p.free[c]) {
        p.free[c] = f->next;
        return f;
    }
    // Whole classes keep the cursor at a multiple of 16 from the block's start.
    std::size_t bytes = c * kClass;
    if (p.left < bytes) {
        p.blocks.push_back(std::make_unique<std::byte[]>(kBlock));
        p.cursor = p.blocks.back().get();
        p.left = kBlock;
    }
    void* frame = p.cursor;
    p.cursor += bytes;
    p.left -= bytes;
    return frame;
}

void FramePool::Free(void* frame, std::size_t size) {
    if (!frame)
        return;
    if (size > kMaxPooled) {
        ::operator delete(frame);
        return;
    }
    Pool& p = P();
    std::size_t c = ClassOf(size);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = p.free[c];
    p.free[c] = f;
}

} // namespace engine
