/*
 * Turns an analytics event and its enums into the text that ends up in JSON. ToJson writes the
 * kind first, uses it to choose which fields to add, and closes with the two time fields, which do
 * not depend on the kind. The ToString overloads supply the words for the enum values, so changing
 * a returned word changes the output.
 */
#include "engine/services/AnalyticsEvent.h"

#include <nlohmann/json.hpp>

namespace engine {

const char* ToString(AnalyticsEventKind kind) {
    switch (kind) {
    case AnalyticsEventKind::Progression:
        return "progression";
    case AnalyticsEventKind::Ad:
        return "ad";
    case AnalyticsEventKind::Error:
        return "error";
    }
    // Reached only by a value outside the enumerators, such as a cast number; with no default
    // case, compilers can warn when a new enumerator is left out.
    return "unknown";
}

const char* ToString(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "Start";
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    }
    return "unknown";
}

const char* ToString(AdAction action) {
    switch (action) {
    case AdAction::Clicked:
        return "Clicked";
    case AdAction::Show:
        return "Show";
    case AdAction::FailedShow:
        return "FailedShow";
    case AdAction::RewardReceived:
        return "RewardReceived";
    case AdAction::Request:
        return "Request";
    case AdAction::Loaded:
        return "Loaded";
    }
    return "unknown";
}

const char* ToString(AdType type) {
    switch (type) {
    case AdType::Video:
        return "Video";
    case AdType::RewardedVideo:
        return "RewardedVideo";
    case AdType::Playable:
        return "Playable";
    case AdType::Interstitial:
        return "Interstitial";
    case AdType::OfferWall:
        return "OfferWall";
    case AdType::Banner:
        return "Banner";
    }
    return "unknown";
}

const char* ToString(ErrorSeverity severity) {
    switch (severity) {
    case ErrorSeverity::Debug:
        return "Debug";
    case ErrorSeverity::Info:
        return "Info";
    case ErrorSeverity::Warning:
        return "Warning";
    case ErrorSeverity::Error:
        return "Error";
    case ErrorSeverity::Critical:
        return "Critical";
    }
    return "unknown";
}

nlohmann::json AnalyticsEvent::ToJson() const {
    nlohmann::json j;
    j["kind"] = ToString(kind);
    // Fields of other kinds are left out, not written as defaults: an Ad event has no severity
    // key, though its member holds Info.
    switch (kind) {
    case AnalyticsEventKind::Progression:
        j["status"] = ToString(status);
        j["name"] = progression;
        break;
    case AnalyticsEventKind::Ad:
        j["action"] = ToString(adAction);
        j["adType"] = ToString(adType);
        j["sdk"] = adSdkName;
        j["placement"] = adPlacement;
        break;
    case AnalyticsEventKind::Error:
        // The overload follows the enum type: kind Error gives "error" above, while severity Error
        // gives "Error" here.
        j["severity"] = ToString(severity);
        j["message"] = message;
        break;
    }
    j["realtime"] = realtime;
    j["utc"] = utc;
    return j;
}

} // namespace engine
