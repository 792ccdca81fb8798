// A scene, prefab or data asset of fuzzed bytes, loaded with everything it
// refers to from a copy of the shipped content. Any outcome but a crash, a
// hang or a leak is fine: errors are the loader's job.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Resources.h"
#include "tools/RegisterTypes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path& ContentCopy() {
    static const fs::path root = [] {
        fs::path copy = fs::temp_directory_path() / ("schoolday-fuzz-content-" + std::to_string(getpid()));
        fs::remove_all(copy);
        fs::copy(SCHOOLDAY_CONTENT_DIR, copy, fs::copy_options::recursive);
        engine::Log::SetConsoleEnabled(false);
        tools::RegisterAllTypes();
        engine::Resources::SetContentRoot(copy);
        return copy;
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& root = ContentCopy();
    for (const char* path : {"Scenes/Fuzz", "Prefabs/Fuzz"}) {
        std::ofstream(root / (std::string(path) + ".json"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        engine::World world; // a fresh asset cache each time
        std::string error;
        engine::Resources::Check(path, error);
    }
    return 0;
}
