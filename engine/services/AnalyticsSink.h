#pragma once

namespace engine {

struct AnalyticsEvent;

// Where analytics events go.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(const AnalyticsEvent& event) = 0;
};

} // namespace engine
