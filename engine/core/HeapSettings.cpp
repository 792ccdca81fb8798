/*
 * Pins two glibc malloc thresholds, which also stops malloc adjusting them; elsewhere it does
 * nothing.
 */
#include "engine/core/HeapSettings.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

void HeapSettings::ReturnLargeBlocks() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 2 << 20);
#endif
}

} // namespace engine
