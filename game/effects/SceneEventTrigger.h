#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"

#include <string_view>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Fires editor-bound events on enable, on disable, on request and once after
// a fade; a failing handler is reported to analytics instead of escaping.
class SceneEventTrigger : public engine::Behaviour {
public:
    engine::BoundEvent onEnableEvent;
    engine::BoundEvent onDisableEvent;
    engine::BoundEvent customEvent;
    engine::BoundEvent fadeEvent;

    void OnEnable() override;
    void OnDisable() override;

    void InvokeCustomEvent();
    void FadeIn();
    // Only when the fader's object is active.
    void FadeOut();
    void ShowFadeMenu();
    // Fades in and out around `delay` seconds of black; after `delay` seconds
    // gives the player control back and fires fadeEvent.
    void ShowFadeMenu(float delay);
    // Sets the level up, fades around `delay` seconds; fires fadeEvent after `delay`.
    void EndGameStartingCutScene(float delay);
    void EnablePlayer();
    // fadeEvent, at most once in this component's life.
    void InvokeEvent();

    bool IsCalled() const { return _isCalled; }

    static void Reflect(engine::TypeBuilder<SceneEventTrigger>& t);

private:
    void Guarded(const engine::BoundEvent& event, std::string_view tag);

    bool _isCalled = false;
};

} // namespace game
