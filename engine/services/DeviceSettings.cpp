/*
 * Turns the parsed settings JSON into a DeviceSettings. FromJson starts from the defaults and
 * walks the keys once, so a refused value is reported and dropped while the other keys are still
 * read. Links are judged by LinkPolicy and the sandboxAds object by SandboxAdSettings, and the
 * problems found by both end up in the same error list.
 */
#include "engine/services/DeviceSettings.h"

#include "engine/services/Device.h"
#include "engine/services/LinkPolicy.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

bool IsIdentifier(const std::string& id) {
    // all_of is true for an empty range, hence the separate test for empty. The cast matters too:
    // std::isalnum is undefined for a negative char, which bytes above 127 are where char is
    // signed.
    return !id.empty() && id.size() <= 255 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum((unsigned char)c) || c == '.' || c == '_';
    });
}

// Ad unit ids and device ids go to the ad network as they are: short, plain text.
bool IsPlainId(const std::string& id) {
    return !id.empty() && id.size() <= DeviceSettings::MaxIdLength &&
           std::all_of(id.begin(), id.end(), [](char c) {
               return std::isalnum((unsigned char)c) || c == '.' || c == '_' || c == '-' || c == ':' ||
                      c == '/';
           });
}

const std::string kPlainId = ": expected an id of 1 to " + std::to_string(DeviceSettings::MaxIdLength) +
                             " letters, digits and . _ - : /";

} // namespace

std::string DeviceSettings::AdUnitId(const std::string& name) const {
    // Uses find because operator[] would add an empty entry for an unknown name and cannot be
    // called in a const method.
    auto it = adUnitIds.find(name);
    return it == adUnitIds.end() ? std::string() : it->second;
}

DeviceSettings DeviceSettings::FromJson(const nlohmann::json& j, std::vector<std::string>& errors) {
    DeviceSettings s;
    if (!j.is_object()) {
        errors.push_back("top level: expected an object");
        return s;
    }
    auto text = [&](const std::string& key, const nlohmann::json& v, std::string& out) {
        if (v.is_string())
            out = v.get<std::string>();
        else
            errors.push_back(key + ": expected a string");
    };
    auto link = [&](const std::string& key, const nlohmann::json& v, std::string& out) {
        std::string value, reason;
        text(key, v, value);
        // An empty string is accepted as "no link", though LinkPolicy would refuse it. A value of
        // the wrong kind also arrives here empty, so the error from text is the only one added.
        if (value.empty() || LinkPolicy::IsAllowed(value, reason))
            out = value;
        else
            errors.push_back(key + ": " + reason);
    };
    for (auto& [key, v] : j.items()) {
        if (key == "applicationIdentifier") {
            std::string id;
            text(key, v, id);
            // A value that is not a string leaves id empty and fails here too; the is_string test
            // below keeps it from being reported twice.
            if (IsIdentifier(id))
                s.applicationIdentifier = id;
            else if (v.is_string())
                errors.push_back(key + ": expected letters, digits, '.' and '_'");
        } else if (key == "privacyPolicyLink") {
            link(key, v, s.privacyPolicyLink);
        } else if (key == "moreGamesLink") {
            link(key, v, s.moreGamesLink);
        } else if (key == "promotionListLink") {
            link(key, v, s.promotionListLink);
        } else if (key == "connectivityProbeAddress") {
            link(key, v, s.connectivityProbeAddress);
        } else if (key == "adUnitIds") {
            if (!v.is_object()) {
                errors.push_back(key + ": expected an object of names to ids");
                continue;
            }
            for (auto& [name, id] : v.items()) {
                std::string value;
                text(key + "." + name, id, value);
                if (!id.is_string())
                    continue;
                if (IsPlainId(name) && IsPlainId(value))
                    s.adUnitIds[name] = value;
                else
                    errors.push_back(key + kPlainId);
            }
        } else if (key == "testDevices") {
            if (!v.is_array()) {
                errors.push_back(key + ": expected an array of strings");
                continue;
            }
            // Bad entries are reported one by one and the good ones kept. Once 64 are stored, each
            // further string gets the count error, even if its own text is malformed.
            for (auto& id : v)
                if (!id.is_string())
                    errors.push_back(key + ": expected an array of strings");
                else if (!IsPlainId(id.get<std::string>()) || s.testDevices.size() >= MaxTestDevices)
                    errors.push_back(key + (s.testDevices.size() >= MaxTestDevices
                                                ? ": at most " + std::to_string(MaxTestDevices) + " devices"
                                                : kPlainId));
                else
                    s.testDevices.push_back(id.get<std::string>());
        } else if (key == "qualityLevel") {
            // The range is tested as int64_t before narrowing to int, so 4294967299 is refused and
            // not cut down to 3. A value written 3.0 is a floating-point number to the parser and
            // is refused as well.
            if (v.is_number_integer() && v.get<int64_t>() >= 0 &&
                v.get<int64_t>() < Device::QualityLevelCount)
                s.qualityLevel = v.get<int>();
            else
                errors.push_back(key + ": expected a level from 0 to 5");
        } else if (key == "sandboxAds") {
            s.sandboxAds = SandboxAdSettings::FromJson(v, errors);
        } else {
            errors.push_back(key + ": unknown setting");
        }
    }
    return s;
}

} // namespace engine
