#include "game/economy/CurrencyCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/core/GamePrefs.h"
#include "game/effects/MovableTextEffect.h"
#include "game/effects/UiPosition.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/SoundController.h"

#include <cmath>
#include <string>

namespace game {

void CurrencyCounter::Reflect(engine::TypeBuilder<CurrencyCounter>& t) {
    t.Field("coinsText", &CurrencyCounter::coinsText)
        .Field("effect", &CurrencyCounter::effect)
        .Method("UpdateCurrency",
                static_cast<void (CurrencyCounter::*)(int)>(&CurrencyCounter::UpdateCurrency))
        .Method("CurrencyDeduction", &CurrencyCounter::CurrencyDeduction)
        .Method("CurrencyReward", &CurrencyCounter::CurrencyReward)
        .Method("CurrencyRegisterSound", &CurrencyCounter::CurrencyRegisterSound)
        .Method("ExitButton", &CurrencyCounter::ExitButton)
        .Method("Setting", &CurrencyCounter::Setting);
}

void CurrencyCounter::Awake() {
    Instance = this;
}

// A count cut short by hiding the bar does not resume: the bar shows the balance.
void CurrencyCounter::OnEnable() {
    ShowBalance();
    engine::Tween::RemoveAll(GetGameObject());
}

void CurrencyCounter::ShowBalance() {
    _number = GamePrefs::Coins();
    if (coinsText)
        coinsText->SetText(std::to_string(_number));
}

void CurrencyCounter::UpdateCurrency(int amount) {
    UpdateCurrency(amount, 0.0f);
}

void CurrencyCounter::UpdateCurrency(int amount, float delay) {
    _number = GamePrefs::Coins();
    // Saved before anything animates.
    int balance = GamePrefs::AddCoins(amount);
    engine::Ref<CurrencyCounter> self(this);
    auto count = engine::Tween::Value(GetGameObject(), float(_number), float(balance), CountSeconds,
                                      [self](float value) {
                                          if (self)
                                              self->tweenOnUpdateCallBackCurrency(value);
                                      });
    // A float step cannot hold every large balance exactly; the count ends on it.
    count.OnComplete([self, balance] {
        if (self) {
            self->_number = balance;
            if (self->coinsText)
                self->coinsText->SetText(std::to_string(balance));
        }
    });
    count.OnCompleteMessage("OnMovementTweenCompleted");
    if (delay > 0.0f)
        count.Delay(delay);
}

// Whole coins, rounded down: a count up shows its final number only when it ends.
void CurrencyCounter::tweenOnUpdateCallBackCurrency(float newValue) {
    _number = int(std::floor(newValue));
    if (coinsText)
        coinsText->SetText(std::to_string(_number));
}

void CurrencyCounter::CurrencyDeduction(int coins) {
    CurrencyRegisterSound();
    // The balance never goes below 0, here as in UpdateCurrency.
    GamePrefs::AddCoins(-coins);
    ShowBalance();
}

void CurrencyCounter::CurrencyReward() {
    if (!effect) {
        engine::Log::Error("CurrencyCounter: {} has no effect for the reward text", GetName());
        return;
    }
    effect->ShowCurrencyEffect(UiPosition::Get(*GetGameObject()), RewardCoins);
}

void CurrencyCounter::CurrencyRegisterSound() {
    if (SoundController::Instance)
        SoundController::Instance->PlayBuySound();
}

// "Exit" and "Setting" are pop-ups over the current menu: opened as sub-menus,
// so the menu below stays shown.
void CurrencyCounter::ExitButton() {
    SoundController::PlayClick();
    if (SharedUI::Instance)
        SharedUI::Instance->SubMenu(GamePrefs::Exit);
}

void CurrencyCounter::Setting() {
    SoundController::PlayClick();
    if (SharedUI::Instance)
        SharedUI::Instance->SubMenu(GamePrefs::Setting);
}

} // namespace game
