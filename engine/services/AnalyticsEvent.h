#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

enum class AnalyticsEventKind { Progression, Ad, Error };
enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };

// One analytics event: a progression step, an ad event or an error report.
// Only the fields of its kind are meaningful.
struct AnalyticsEvent {
    AnalyticsEventKind kind = AnalyticsEventKind::Error;
    ProgressionStatus status = ProgressionStatus::Start;
    std::string progression;
    AdAction adAction = AdAction::Show;
    AdType adType = AdType::RewardedVideo;
    std::string adSdkName;
    std::string adPlacement;
    ErrorSeverity severity = ErrorSeverity::Info;
    std::string message;
    double realtime = 0.0; // seconds of the run when it was sent
    std::string utc;       // wall clock, ISO 8601

    // {"kind": "progression", "status": "Complete", "name": ..., "realtime": ..., "utc": ...};
    // ad events carry "action", "adType", "sdk", "placement"; errors "severity", "message".
    nlohmann::json ToJson() const;
};

const char* ToString(AnalyticsEventKind kind);
const char* ToString(ProgressionStatus status);
const char* ToString(AdAction action);
const char* ToString(AdType type);
const char* ToString(ErrorSeverity severity);

} // namespace engine
