#pragma once

#include <string>

namespace engine {

// The platform's short message over everything: one at a time, shown for
// two seconds of real time (so it runs out while the time scale is 0); a new
// one replaces the current one. A per-world service.
class Toast {
public:
    static constexpr double kDuration = 2.0;

    static void Show(std::string text);
    // The message being shown, or empty.
    static std::string Current();
    // Seconds until it goes, or 0.
    static double Remaining();

private:
    std::string _text;
    double _shownAt = 0.0;
};

} // namespace engine
