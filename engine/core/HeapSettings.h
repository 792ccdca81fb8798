#pragma once

namespace engine {

// How the process's heap gives memory back. By default malloc raises the size
// from which a block gets pages of its own each time such a block is freed,
// so once a few pictures, text pages and driver buffers of a megabyte or two
// have come and gone, the next ones land inside the heap and leave holes there
// that are never returned. The game calls this once, first thing.
class HeapSettings {
public:
    // Blocks of 1 MB or more get pages of their own, returned when freed; the
    // top of the heap is returned once 2 MB of it are free (the pad keeps a
    // frame's passing buffers from growing and shrinking it every frame).
    static void ReturnLargeBlocks();
};

} // namespace engine
