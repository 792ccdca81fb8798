/*
 * Reads the ad network's settings on top of the defaults. Each key is checked by itself: a bad or
 * unknown one adds an error under the sandboxAds prefix and changes nothing, and the others still
 * count. DeviceSettings::FromJson calls this for its sandboxAds key and passes its own error list
 * along.
 */
#include "engine/services/SandboxAdSettings.h"

#include <nlohmann/json.hpp>

namespace engine {

SandboxAdSettings SandboxAdSettings::FromJson(const nlohmann::json& j, std::vector<std::string>& errors) {
    SandboxAdSettings s;
    if (!j.is_object()) {
        errors.push_back("sandboxAds: expected an object");
        return s;
    }
    // Both ends are included, so with a max of 60 the values 0 and 60 pass.
    auto seconds = [&](const std::string& key, const nlohmann::json& v, double& out, double max) {
        if (v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= max)
            out = v.get<double>();
        else
            errors.push_back("sandboxAds." + key + ": expected seconds from 0 to " +
                             std::to_string(int(max)));
    };
    for (auto& [key, v] : j.items()) {
        if (key == "initDelaySeconds")
            seconds(key, v, s.initDelaySeconds, 60.0);
        else if (key == "loadLatencySeconds")
            seconds(key, v, s.loadLatencySeconds, 60.0);
        else if (key == "spotSeconds")
            seconds(key, v, s.spotSeconds, 60.0);
        else if (key == "fillRate") {
            if (v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1.0)
                s.fillRate = v.get<double>();
            else
                errors.push_back("sandboxAds.fillRate: expected a number from 0 to 1");
        } else if (key == "seed") {
            // The parser stores whole numbers from 0 up as unsigned, so this one test refuses -1,
            // 1.5 and text.
            if (v.is_number_unsigned())
                s.seed = v.get<uint32_t>();
            else
                errors.push_back("sandboxAds.seed: expected a whole number");
        } else if (key == "failureCodes") {
            // In the test below, a missing member comes back from value() as null and fails the
            // type check without throwing. is_object has to come first, because value() throws on
            // other kinds.
            std::vector<AdError> codes;
            if (v.is_array())
                for (auto& f : v)
                    if (f.is_object() && f.value("code", nlohmann::json()).is_number_integer() &&
                        f.value("message", nlohmann::json()).is_string())
                        codes.push_back({f["code"].get<int>(), f["message"].get<std::string>()});
            // All or nothing: two good entries out of three give 2 against 3, and the default list
            // stays. The test for empty catches [], where the sizes would agree at 0.
            if (codes.empty() || codes.size() != v.size())
                errors.push_back(
                    "sandboxAds.failureCodes: expected [{\"code\": int, \"message\": text}, ...]");
            else
                s.failureCodes = std::move(codes);
        } else {
            errors.push_back("sandboxAds." + key + ": unknown setting");
        }
    }
    return s;
}

} // namespace engine
