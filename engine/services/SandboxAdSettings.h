#pragma once

#include "engine/services/AdNetwork.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

// How the sandbox ad network behaves, from the "sandboxAds" object of the
// build's settings:
//   {"initDelaySeconds": 1.0, "loadLatencySeconds": 0.5, "fillRate": 1.0,
//    "seed": 1, "spotSeconds": 5,
//    "failureCodes": [{"code": 3, "message": "No fill."}]}
// A load is filled with probability fillRate; an unfilled one fails with one
// of failureCodes, drawn from the seeded generator. Times are real seconds.
struct SandboxAdSettings {
    double initDelaySeconds = 1.0;
    double loadLatencySeconds = 0.5;
    double fillRate = 1.0;
    uint32_t seed = 1;
    double spotSeconds = 5.0;
    std::vector<AdError> failureCodes{{3, "No fill."}};

    static SandboxAdSettings FromJson(const nlohmann::json& j, std::vector<std::string>& errors);
};

} // namespace engine
