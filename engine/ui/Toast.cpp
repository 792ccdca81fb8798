/*
 * Stamps a message with the world's real time; no timer runs and the text is not cleared, it just
 * stops being reported once its time is up.
 */
#include "engine/ui/Toast.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Toast::Show(std::string text) {
    World& world = World::Current();
    Toast& toast = world.Service<Toast>();
    Log::Info("Toast: {}", text);
    toast._text = std::move(text);
    toast._shownAt = world.GetTime().realtime;
}

double Toast::Remaining() {
    World& world = World::Current();
    const Toast& toast = world.Service<Toast>();
    // Without this, the initial _shownAt of 0 would count as a toast just shown.
    if (toast._text.empty())
        return 0.0;
    double left = toast._shownAt + kDuration - world.GetTime().realtime;
    return left > 0.0 ? left : 0.0;
}

std::string Toast::Current() {
    return Remaining() > 0.0 ? World::Current().Service<Toast>()._text : std::string();
}

} // namespace engine
