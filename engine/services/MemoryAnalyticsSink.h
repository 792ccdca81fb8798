/*
 * Copies each written event into a vector in order of arrival, so a test can read back what was
 * sent.
 */
#pragma once

#include "engine/services/AnalyticsEvent.h"
#include "engine/services/AnalyticsSink.h"

#include <vector>

namespace engine {

// Keeps every event in memory, for tests.
class MemoryAnalyticsSink final : public AnalyticsSink {
public:
    void Write(const AnalyticsEvent& event) override { _events.push_back(event); }
    // The live list, not a copy: a later Write or Clear changes it.
    const std::vector<AnalyticsEvent>& Events() const { return _events; }
    void Clear() { _events.clear(); }

private:
    std::vector<AnalyticsEvent> _events;
};

} // namespace engine
