#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <functional>

namespace engine {

class Image;
class Text;

// The sandbox network's full-screen ad: a short animated spot over
// everything with a countdown and a close button. Closing after the
// countdown earns the reward; closing before it earns nothing. Runs on real
// time, so a paused game does not stop it.
class SandboxAdCreative : public Behaviour {
public:
    static constexpr const char* ObjectName = "SandboxAd";
    static constexpr const char* CloseButtonName = "AdClose";

    // Builds the spot on a root object of its own that survives scene loads.
    static SandboxAdCreative* Open(const std::string& title, double seconds,
                                   std::function<void(bool earned)> closed);

    void Update() override;
    void Close();
    double Remaining() const;

private:
    void Refresh();

    double _seconds = 5.0;
    double _elapsed = 0.0;
    bool _closed = false;
    std::function<void(bool)> _onClosed;
    Ref<Image> _spot;
    Ref<Text> _countdown;
};

} // namespace engine
