#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class MovableTextEffect;

// The coin bar, and the one writer of the saved coin balance: every credit or
// debit is saved at once and the display then counts to the new balance.
class CurrencyCounter : public engine::Behaviour {
public:
    static inline engine::Ref<CurrencyCounter> Instance;
    static constexpr float CountSeconds = 2.0f;
    static constexpr int RewardCoins = 1000; // CurrencyReward's amount

    engine::Ref<engine::Text> coinsText;
    engine::Ref<MovableTextEffect> effect;

    void Awake() override;
    void OnEnable() override;

    // Credit (positive) or debit (negative); the balance never goes below 0.
    void UpdateCurrency(int amount);
    // The same, with the count starting after `delay` seconds.
    void UpdateCurrency(int amount, float delay);
    // Debit at once with the buy sound and no count.
    void CurrencyDeduction(int coins);
    // A floating reward text of RewardCoins from the bar's position.
    void CurrencyReward();
    void CurrencyRegisterSound();
    void ExitButton();
    void Setting();

    // One step of the count.
    void tweenOnUpdateCallBackCurrency(float newValue);

    int DisplayedNumber() const { return _number; }

    static void Reflect(engine::TypeBuilder<CurrencyCounter>& t);

private:
    void ShowBalance();

    int _number = 0;
};

} // namespace game
