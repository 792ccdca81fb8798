#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serialize/Asset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/effects/AnimationCurve.h"

#include <glm/vec3.hpp>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The coins-won effect: the amount flies to the coin counter along an eased
// path with a short stream of coin icons, and the coins are credited on the way.
class MovableTextEffect : public engine::Behaviour {
public:
    static constexpr int MaxCoins = 6;
    static constexpr float CoinInterval = 0.1f;
    static constexpr float FlightSeconds = 1.0f;

    engine::Ref<engine::Text> text;
    engine::Ref<engine::RectTransform> finalTransform; // the counter
    engine::Ref<engine::RectTransform> parent;         // where the coins are created
    AnimationCurve movementCurve;                      // progress 0..1 to fraction of the way
    engine::Prefab cashTemplate;                       // one coin icon, with CoinMove

    void OnEnable() override;

    // startPosition is a world position: canvas units for UI elements.
    void ShowCurrencyEffect(glm::vec3 startPosition, int currencyAmount);

    static void Reflect(engine::TypeBuilder<MovableTextEffect>& t);

private:
    engine::Routine Move(glm::vec3 startPosition, int currencyAmount);
    engine::Routine ShowCurrencyEffectCoroutine(glm::vec3 startPosition, int coins);
};

} // namespace game
