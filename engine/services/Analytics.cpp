/*
 * Turns calls about progress, ads and errors into events and passes them to the sinks of the
 * current world. The three typed calls fill in only the fields of their kind and end in Send,
 * which adds the times and writes to the sinks in the order they were added. Sinks and folder live
 * in a world service, so a world with no sinks drops its events.
 */
#include "engine/services/Analytics.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsFileSink.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fmt/chrono.h>

namespace engine {

Analytics& Analytics::Instance() {
    return World::Current().Service<Analytics>();
}

bool Analytics::Start(const std::filesystem::path& dataFolder) {
    Analytics& self = Instance();
    // Without this check a repeated start would add a second sink and write each event twice.
    if (!self._folder.empty() && self._folder == dataFolder)
        return true;
    auto sink = std::make_shared<AnalyticsFileSink>(dataFolder);
    if (!sink->IsOpen())
        return false;
    // Set only once the file is open, so after a failure IsStarted stays as it was and Start can
    // be tried again.
    self._folder = dataFolder;
    self._sinks.push_back(std::move(sink));
    return true;
}

bool Analytics::IsStarted() {
    return !Instance()._folder.empty();
}

void Analytics::AddSink(std::shared_ptr<AnalyticsSink> sink) {
    if (sink)
        Instance()._sinks.push_back(std::move(sink));
}

void Analytics::RemoveSink(const std::shared_ptr<AnalyticsSink>& sink) {
    std::erase(Instance()._sinks, sink);
}

void Analytics::Progression(ProgressionStatus status, std::string_view name) {
    AnalyticsEvent e;
    e.kind = AnalyticsEventKind::Progression;
    e.status = status;
    e.progression = name;
    Send(std::move(e));
}

void Analytics::Ad(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) {
    AnalyticsEvent e;
    e.kind = AnalyticsEventKind::Ad;
    e.adAction = action;
    e.adType = type;
    e.adSdkName = sdkName;
    e.adPlacement = placement;
    Send(std::move(e));
}

void Analytics::Error(ErrorSeverity severity, std::string_view message) {
    AnalyticsEvent e;
    e.kind = AnalyticsEventKind::Error;
    e.severity = severity;
    e.message = message;
    Send(std::move(e));
}

void Analytics::Send(AnalyticsEvent event) {
    event.realtime = Time::RealtimeSinceStartup();
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    event.utc = fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", fmt::gmtime(now));
    // A copy: a sink may add or remove sinks.
    auto sinks = Instance()._sinks;
    for (auto& sink : sinks)
        sink->Write(event);
}

} // namespace engine
