#pragma once

#include <cstddef>

namespace engine {

// Memory for routine frames: free lists by 16-byte size class carved from
// 64 KiB blocks, so a waiting routine costs its frame and no malloc header.
// Main thread only, as routines are. Frames over 512 bytes use the heap.
class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size);
};

} // namespace engine
