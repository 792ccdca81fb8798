#pragma once

#include "engine/services/AnalyticsSink.h"

#include <filesystem>
#include <fstream>

namespace engine {

// Appends one JSON object per line to a file, flushed after each event, so
// the lines written survive the process ending at any moment. A file that
// cannot be written is logged once and its events are dropped.
class AnalyticsFileSink final : public AnalyticsSink {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    // Opens folder/analytics.jsonl, creating the folder if needed.
    explicit AnalyticsFileSink(const std::filesystem::path& folder);
    void Write(const AnalyticsEvent& event) override;

    bool IsOpen() const { return _out.is_open() && !_failed; }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
    std::ofstream _out;
    bool _failed = false;
};

} // namespace engine
