#include "game/effects/MovableTextEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/economy/CoinMove.h"
#include "game/economy/CurrencyCounter.h"
#include "game/effects/UiPosition.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace game {

void MovableTextEffect::Reflect(engine::TypeBuilder<MovableTextEffect>& t) {
    t.Field("text", &MovableTextEffect::text)
        .Field("finalTransform", &MovableTextEffect::finalTransform)
        .Field("parent", &MovableTextEffect::parent)
        .Field("movementCurve", &MovableTextEffect::movementCurve)
        .Field("cashTemplate", &MovableTextEffect::cashTemplate);
}

void MovableTextEffect::OnEnable() {
    engine::Tween::RemoveAll(GetGameObject());
}

void MovableTextEffect::ShowCurrencyEffect(glm::vec3 startPosition, int currencyAmount) {
    if (text)
        text->SetText(std::to_string(currencyAmount));
    GetGameObject()->SetActive(true);
    if (!GetGameObject()->ActiveInHierarchy()) {
        // Under a hidden parent nothing can fly; the coins are still the player's.
        engine::Log::Error(
            "MovableTextEffect: {} is under a hidden parent; crediting {} coins without the effect",
            GetName(), currencyAmount);
        if (CurrencyCounter::Instance)
            CurrencyCounter::Instance->UpdateCurrency(currencyAmount, 1.0f);
        return;
    }
    StartRoutine(Move(startPosition, currencyAmount));
    StartRoutine(ShowCurrencyEffectCoroutine(startPosition, currencyAmount));
}

engine::Routine MovableTextEffect::Move(glm::vec3 startPosition, int currencyAmount) {
    co_await engine::NextFrame{};
    const float d = FlightSeconds;
    float t = 0.0f;
    engine::GameObject& self = *GetGameObject();
    UiPosition::Set(self, startPosition);
    if (CurrencyCounter::Instance)
        CurrencyCounter::Instance->UpdateCurrency(currencyAmount, 1.0f);
    else
        engine::Log::Error("MovableTextEffect: on {}, no coin counter to credit {} coins", GetName(),
                           currencyAmount);
    // The target is read every frame, so the text follows a moving counter.
    glm::vec3 target = finalTransform ? UiPosition::Get(*finalTransform->GetGameObject()) : startPosition;
    while (t < 1.0f) {
        if (finalTransform)
            target = UiPosition::Get(*finalTransform->GetGameObject());
        float c = std::clamp(movementCurve.Evaluate(t / d), 0.0f, 1.0f);
        UiPosition::Set(self, startPosition + (target - startPosition) * c);
        t += engine::Time::DeltaTime() / d;
        co_await engine::NextFrame{};
    }
    self.SetActive(false);
}

engine::Routine MovableTextEffect::ShowCurrencyEffectCoroutine(glm::vec3 startPosition, int coins) {
    co_await engine::NextFrame{};
    const int n = int(std::min<int64_t>(std::llabs(int64_t(coins)), MaxCoins));
    for (int i = 0; i < n; ++i) {
        if (!cashTemplate) {
            engine::Log::Error("MovableTextEffect: {} has no coin template", GetName());
            co_return;
        }
        engine::GameObject* coin =
            engine::Instantiate(cashTemplate.Get(), parent ? parent->GetGameObject() : nullptr);
        if (!coin)
            co_return;
        coin->GetTransform().SetLocalScale(glm::vec3(1.0f));
        auto* move = coin->GetComponent<CoinMove>();
        if (!move) {
            engine::Log::Error("MovableTextEffect: on {}, coin template '{}' has no CoinMove", GetName(),
                               cashTemplate.path);
            engine::Destroy(coin);
            co_return;
        }
        move->SetCoinsMove(startPosition, finalTransform.Get());
        co_await engine::WaitForSeconds{CoinInterval};
    }
}

} // namespace game
