// Picture decoding on fuzzed bytes, as a downloaded promotion picture is decoded.

#include "engine/core/Log.h"
#include "engine/image/Texture.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
    (void)quiet;
    engine::Texture::FromMemory(data, size, "fuzz");
    return 0;
}
