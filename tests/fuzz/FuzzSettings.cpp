// The build settings reader on fuzzed bytes.

#include "engine/serialize/JsonDocument.h"
#include "engine/serialize/LoadContext.h"
#include "engine/services/DeviceSettings.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        nlohmann::json j = engine::JsonDocument::Parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "settings.json");
        std::vector<std::string> errors;
        engine::DeviceSettings::FromJson(j, errors);
    } catch (const engine::LoadError&) {
        // refused with a message: fine
    }
    return 0;
}
