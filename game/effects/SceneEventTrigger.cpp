#include "game/effects/SceneEventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Analytics.h"
#include "game/core/GamePlayManager.h"
#include "game/effects/ImageFader.h"

#include <exception>
#include <string>

namespace game {
namespace {

ImageFader* Fader(const SceneEventTrigger& trigger) {
    ImageFader* fader = ImageFader::Instance.Get();
    if (!fader)
        engine::Log::Error("SceneEventTrigger: on {}, no ImageFader in the scene", trigger.GetName());
    return fader;
}

} // namespace

void SceneEventTrigger::Reflect(engine::TypeBuilder<SceneEventTrigger>& t) {
    t.Field("onEnableEvent", &SceneEventTrigger::onEnableEvent)
        .Field("onDisableEvent", &SceneEventTrigger::onDisableEvent)
        .Field("customEvent", &SceneEventTrigger::customEvent)
        .Field("fadeEvent", &SceneEventTrigger::fadeEvent)
        .Method("InvokeCustomEvent", &SceneEventTrigger::InvokeCustomEvent)
        .Method("FadeIn", &SceneEventTrigger::FadeIn)
        .Method("FadeOut", &SceneEventTrigger::FadeOut)
        .Method("EndGameStartingCutScene", &SceneEventTrigger::EndGameStartingCutScene)
        .Method("EnablePlayer", &SceneEventTrigger::EnablePlayer)
        .Method("InvokeEvent", &SceneEventTrigger::InvokeEvent)
        .Method("ShowFadeMenu", static_cast<void (SceneEventTrigger::*)()>(&SceneEventTrigger::ShowFadeMenu))
        .Method("ShowFadeMenu",
                static_cast<void (SceneEventTrigger::*)(float)>(&SceneEventTrigger::ShowFadeMenu));
}

void SceneEventTrigger::OnEnable() {
    Guarded(onEnableEvent, " : SendByOnEnable");
}

void SceneEventTrigger::OnDisable() {
    Guarded(onDisableEvent, " : SendByOnDisable");
}

void SceneEventTrigger::InvokeCustomEvent() {
    Guarded(customEvent, " : SendByOnCustom");
}

void SceneEventTrigger::FadeIn() {
    if (ImageFader* fader = Fader(*this))
        fader->FadeIn();
}

// The screen is already clear when the fader is inactive.
void SceneEventTrigger::FadeOut() {
    if (ImageFader* fader = Fader(*this); fader && fader->GetGameObject()->ActiveSelf())
        fader->FadeOut();
}

void SceneEventTrigger::ShowFadeMenu() {
    if (ImageFader* fader = Fader(*this))
        fader->FadeInOut(1.0f);
}

void SceneEventTrigger::ShowFadeMenu(float delay) {
    if (ImageFader* fader = Fader(*this))
        fader->FadeInOut(delay);
    Invoke(&SceneEventTrigger::EnablePlayer, delay);
    Invoke(&SceneEventTrigger::InvokeEvent, delay);
}

void SceneEventTrigger::EndGameStartingCutScene(float delay) {
    if (GamePlayManager* manager = GamePlayManager::Instance.Get())
        manager->CurrentLevelSettings();
    else
        engine::Log::Error("SceneEventTrigger: on {}, no GamePlayManager to set the level up", GetName());
    if (ImageFader* fader = Fader(*this))
        fader->FadeInOut(delay);
    Invoke(&SceneEventTrigger::InvokeEvent, delay);
}

void SceneEventTrigger::EnablePlayer() {
    if (GamePlayManager* manager = GamePlayManager::Instance.Get())
        manager->EnablePlayer();
    else
        engine::Log::Error("SceneEventTrigger: on {}, no GamePlayManager to give the player control",
                           GetName());
}

void SceneEventTrigger::InvokeEvent() {
    if (_isCalled)
        return;
    // Set first: a failing handler still counts as the one call.
    _isCalled = true;
    Guarded(fadeEvent, " : SendByOnFade");
}

void SceneEventTrigger::Guarded(const engine::BoundEvent& event, std::string_view tag) {
    std::string message;
    try {
        event.Invoke();
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    message += tag;
    engine::Analytics::Error(engine::ErrorSeverity::Info, message);
}

} // namespace game
