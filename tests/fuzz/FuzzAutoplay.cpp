// The autoplay script reader on fuzzed bytes.

#include "app/Autoplay.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// The path is worked out once per process and holds the process id, so fuzzers running side by
// side don't overwrite each other's input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        engine::Log::SetConsoleEnabled(false);
        return std::filesystem::temp_directory_path() /
               ("schoolday-fuzz-autoplay-" + std::to_string(getpid()));
    }();
    // The stream is a temporary, closed at the end of this statement, so Load reads the complete
    // bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string error;
    app::Autoplay::Load(file, error);
    return 0;
}
