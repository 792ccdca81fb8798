/*
 * Works out which points of a state's normalized time one pass went over, for events and for exit
 * times. Both build on Crossings, which counts whole loops.
 */
#include "engine/animation/NormalizedTimeSpan.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A bound on firings per pass, for absurdly short looped states.
constexpr int kMaxCrossings = 1000;

} // namespace

int NormalizedTimeSpan::Crossings(double point, bool everyLoop) const {
    if (!everyLoop)
        return (inclusive ? from <= point : from < point) && point <= to ? 1 : 0;
    // Finds the first and last loop k with point + k inside the span. From 0.8 (excluded) to 2.3,
    // point 0.25 gives k 1 to 2: passed at 1.25 and 2.25.
    double first = std::max(inclusive ? std::ceil(from - point) : std::floor(from - point) + 1.0, 0.0);
    double last = std::floor(to - point);
    return last < first ? 0 : int(std::min(last - first + 1.0, double(kMaxCrossings)));
}

std::vector<size_t> NormalizedTimeSpan::EventsPassed(const AnimatorController::State& state) const {
    std::vector<std::pair<double, size_t>> due;
    for (size_t i = 0; i < state.events.size(); ++i) {
        double at = state.events[i].time;
        int count = Crossings(at, state.loop);
        double first =
            state.loop ? std::max(inclusive ? std::ceil(from - at) : std::floor(from - at) + 1.0, 0.0) : 0.0;
        // The bound is shared by all events of the pass, so earlier ones in the list use it up
        // first.
        for (int k = 0; k < count && due.size() < size_t(kMaxCrossings); ++k)
            due.emplace_back(first + k + at, i);
    }
    // Stable, so events at the same time keep their order in the state.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<size_t> order;
    for (auto& d : due)
        order.push_back(d.second);
    return order;
}

bool NormalizedTimeSpan::ReachesExitTime(float exitTime, bool loop) const {
    // One-shot states stop at 1, so a later exit time counts as 1 or it would never be reached.
    if (!loop)
        return to >= std::min(double(exitTime), 1.0);
    return Crossings(exitTime, exitTime < 1.0f) > 0;
}

} // namespace engine
