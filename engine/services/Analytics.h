#pragma once

#include "engine/services/AnalyticsEvent.h"
#include "engine/services/AnalyticsSink.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// The game's analytics: progression, ad and error events, handed to every
// sink of the current world. Main thread only.
class Analytics {
public:
    // From now on events are also appended to dataFolder/analytics.jsonl.
    // False (logged) when that file cannot be written. Starting again with
    // the same folder changes nothing.
    static bool Start(const std::filesystem::path& dataFolder);
    static bool IsStarted();

    static void AddSink(std::shared_ptr<AnalyticsSink> sink);
    static void RemoveSink(const std::shared_ptr<AnalyticsSink>& sink);

    static void Progression(ProgressionStatus status, std::string_view name);
    static void Ad(AdAction action, AdType type, std::string_view sdkName, std::string_view placement);
    static void Error(ErrorSeverity severity, std::string_view message);
    // Stamps the event with the time and hands it to every sink.
    static void Send(AnalyticsEvent event);

private:
    static Analytics& Instance();

    std::vector<std::shared_ptr<AnalyticsSink>> _sinks;
    std::filesystem::path _folder;
};

} // namespace engine
