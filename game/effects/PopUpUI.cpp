#include "game/effects/PopUpUI.h"

#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Device.h"
#include "game/core/GamePrefs.h"
#include "game/economy/CurrencyCounter.h"
#include "game/frontend/SoundController.h"

namespace game {

void PopUpUI::Reflect(engine::TypeBuilder<PopUpUI>& t) {
    t.Field("tag", &PopUpUI::tag)
        .Field("onEnableEvent", &PopUpUI::onEnableEvent)
        .Method("Quit", &PopUpUI::Quit)
        .Method("PlayBtnSound", &PopUpUI::PlayBtnSound);
}

// Not guarded: a failing handler ends the showing here, before sound and reward.
void PopUpUI::OnEnable() {
    onEnableEvent.Invoke();
    if (tag == GamePrefs::LevelComplete) {
        if (SoundController::Instance)
            SoundController::Instance->PlayGameCompleteSound();
        if (CurrencyCounter::Instance)
            CurrencyCounter::Instance->UpdateCurrency(LevelReward);
        else
            engine::Log::Error("PopUpUI: on {}, no coin counter to credit the level reward of {} coins",
                               GetName(), LevelReward);
    } else if (tag == GamePrefs::LevelFail) {
        if (SoundController::Instance)
            SoundController::Instance->PlayGameOverSound();
    }
}

void PopUpUI::Quit() {
    engine::Device::Quit();
}

void PopUpUI::PlayBtnSound() {
    SoundController::PlayClick();
}

} // namespace game
