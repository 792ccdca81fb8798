/*
 * Turns the distance to the player into a slider reading each frame and loses the level when that
 * reading falls too low. Update measures against the object FindTarget keeps in _target, and once
 * _caught is set it does nothing more.
 */
#include "game/activities/SpyDetector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "game/core/GamePlayManager.h"
#include "game/player/PlayerController.h"

#include <glm/geometric.hpp>

namespace game {

void SpyDetector::Start() {
    FindTarget();
}

// A player swapped for another character is looked up again.
void SpyDetector::FindTarget() {
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    PlayerController* player = manager ? manager->currentPlayer.Get() : nullptr;
    _target = player ? player->GetGameObject() : nullptr;
}

void SpyDetector::Update() {
    // Only while the level is played: a completed or paused level is not lost.
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    if (_caught || !manager || !manager->IsGameReadyToPlay())
        return;
    // An empty target is looked up again on the next frame, so a player who appears late is still
    // found.
    if (!_target)
        FindTarget();
    engine::GameObject* target = _target.Get();
    if (!target)
        return;
    const float d = glm::distance(GetTransform().Position(), target->GetTransform().Position());
    engine::GameObject* alert = dangerAlert.Get();
    // Out of range, the meter keeps its last reading and no catch is tested.
    if (d > detectionRadius) {
        if (alert && alert->ActiveSelf())
            alert->SetActive(false);
        return;
    }
    engine::Slider* meter = followingSlider.Get();
    // With a radius of 5, a distance of 2.5 reads 0.5, and anything nearer than 0.5 falls below
    // CatchRatio. A radius of zero reads 0 rather than dividing by it.
    if (meter)
        meter->SetValue(detectionRadius > 0.0f ? d / detectionRadius : 0.0f);
    if (alert && !alert->ActiveSelf())
        alert->SetActive(true);
    if (meter && meter->Value() < CatchRatio) {
        _caught = true;
        manager->GameOver();
    }
}

void SpyDetector::Reflect(engine::TypeBuilder<SpyDetector>& t) {
    t.Field("followingSlider", &SpyDetector::followingSlider)
        .Field("dangerAlert", &SpyDetector::dangerAlert)
        .Field("detectionRadius", &SpyDetector::detectionRadius);
}

} // namespace game
