#pragma once

#include "engine/services/SandboxAdSettings.h"

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

// Settings of the build, from content/config/settings.json:
//   {"applicationIdentifier": "com.example.game",
//    "privacyPolicyLink": "https://...", "moreGamesLink": "https://... or market://...",
//    "promotionListLink": "https://...", "connectivityProbeAddress": "https://...",
//    "adUnitIds": {"rewarded": "...", "rewardedInterstitial": "..."},
//    "testDevices": ["..."], "qualityLevel": 3, "sandboxAds": {...}}
// Every key is optional; a key of the wrong kind keeps its default.
struct DeviceSettings {
    static constexpr size_t MaxIdLength = 128;
    static constexpr size_t MaxTestDevices = 64;
    static constexpr size_t MaxFileBytes = 1u << 20;

    std::string applicationIdentifier = "com.schoolday.game";
    std::string privacyPolicyLink;
    std::string moreGamesLink;
    std::string promotionListLink;
    std::string connectivityProbeAddress;
    std::map<std::string, std::string> adUnitIds;
    std::vector<std::string> testDevices;
    int qualityLevel = 3;
    SandboxAdSettings sandboxAds;

    // The ad unit id of that name, or empty.
    std::string AdUnitId(const std::string& name) const;

    // Reads what it can; each problem is added to errors as "key: what".
    static DeviceSettings FromJson(const nlohmann::json& j, std::vector<std::string>& errors);
};

} // namespace engine
