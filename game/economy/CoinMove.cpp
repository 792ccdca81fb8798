/*
 * Moves a coin from a start point to a UI element over about one second, then destroys it.
 * SetCoinsMove fires onStart, stores both ends and starts Flight, which places and scales the coin
 * once per frame. Landing fires onComplete, then plays a sound if the HUD is not the active menu,
 * and only then destroys the object, so handlers still find the coin alive.
 */
#include "game/economy/CoinMove.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GamePrefs.h"
#include "game/effects/UiPosition.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/SoundController.h"

#include <algorithm>
#include <exception>

namespace game {
namespace {

// Without a SharedUI this is false, so the coin counts as a menu coin and sounds.
bool HudShown() {
    return SharedUI::Instance && SharedUI::Instance->GetActiveMenu(GamePrefs::HUD);
}

// The coin's own events must not keep it from landing and going away.
void Fire(const engine::BoundEvent& event, const char* what, const engine::GameObject& coin) {
    try {
        event.Invoke();
    } catch (const std::exception& e) {
        engine::Log::Error("CoinMove: {} of {} failed: {}", what, coin.GetName(), e.what());
    }
}

} // namespace

void CoinMove::Reflect(engine::TypeBuilder<CoinMove>& t) {
    t.Field("animationCurve", &CoinMove::animationCurve)
        .Field("directionFactor", &CoinMove::directionFactor)
        .Field("onStart", &CoinMove::onStart)
        .Field("onComplete", &CoinMove::onComplete);
}

// Coins in a level are silent; coins in the menus sound.
void CoinMove::Awake() {
    if (HudShown())
        if (auto* source = GetComponent<engine::AudioSource>())
            source->mute = true;
}

void CoinMove::OnDisable() {
    engine::GameObject* go = GetGameObject();
    // Also switches off the coin's own active flag when something else disabled it, so it does not
    // reappear half-way when that is enabled again.
    if (IsAlive() && go && go->IsAlive() && go->ActiveSelf())
        go->SetActive(false);
}

void CoinMove::SetCoinsMove(glm::vec3 initialPos, engine::RectTransform* target1) {
    Fire(onStart, "onStart", *GetGameObject());
    _rect = GetComponent<engine::RectTransform>();
    _target = target1;
    _start = initialPos;
    // Started last, because Flight reads _start and _target.
    StartRoutine(Flight());
}

engine::Routine CoinMove::Flight() {
    engine::Transform& transform = GetTransform();
    float t = 0.0f;
    const glm::vec3 startScale(StartScale);
    const glm::vec3 targetScale(1.0f);
    transform.SetLocalScale(startScale);
    // A target that goes away leaves the coin flying to where it last was.
    glm::vec3 target = _target ? UiPosition::Get(*_target->GetGameObject()) : _start;
    while (t <= 1.0f) {
        t += engine::Time::DeltaTime();
        // With a curve value of 0.5 and a directionFactor of -1 the offset is 600 * 0.5 * -1 =
        // -300 units.
        float swerve = SwerveWidth * std::clamp(animationCurve.Evaluate(t), 0.0f, 1.0f);
        // The last step usually overshoots, say t = 0.98 + 0.03 = 1.01; the clamp makes p exactly
        // 1, so the coin ends at full scale on the target.
        float p = std::clamp(t, 0.0f, 1.0f);
        if (_target)
            target = UiPosition::Get(*_target->GetGameObject());
        glm::vec3 position = _start + p * (target - _start);
        position.x += swerve * float(directionFactor);
        UiPosition::Set(*GetGameObject(), position);
        transform.SetLocalScale(startScale + p * (targetScale - startScale));
        co_await engine::NextFrame{};
    }
    Fire(onComplete, "onComplete", *GetGameObject());
    // Asked again at landing, since the menu may have changed since Awake.
    if (!HudShown() && SoundController::Instance)
        SoundController::Instance->PlayBuySound();
    engine::Destroy(GetGameObject());
}

} // namespace game
