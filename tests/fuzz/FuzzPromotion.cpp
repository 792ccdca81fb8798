// The downloaded promotion document (cp.json) on fuzzed bytes, read as the
// promotion handler reads its local copy.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/CPHandler.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        engine::Log::SetConsoleEnabled(false);
        return std::filesystem::temp_directory_path() / ("schoolday-fuzz-cp-" + std::to_string(getpid()) + ".json");
    }();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::World world;
    auto* handler = engine::GameObject::Create("CPHandler")->AddComponent<game::CPHandler>();
    handler->DeserializeJson(file);
    return 0;
}
