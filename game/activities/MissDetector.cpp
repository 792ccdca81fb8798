/*
 * Watches for the end of a throw by trigger contact, by timeout or by the ball going out of play.
 * A throw is recognised by a throw count above the one noted in OnEnable, so the detector has to
 * be on before that count goes up.
 */
#include "game/activities/MissDetector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/activities/BallScript.h"
#include "game/activities/SportsMatch.h"

namespace game {

void MissDetector::OnEnable() {
    SportsMatch* match = SportsMatch::FindInScene();
    BallScript* ball = match ? match->Ball() : nullptr;
    _throwsBefore = ball ? ball->ThrowCount() : 0;
    _inPlayFor = 0.0f;
}

BallScript* MissDetector::ThrownBall() const {
    SportsMatch* match = SportsMatch::FindInScene();
    BallScript* ball = match ? match->Ball() : nullptr;
    // If 3 throws were counted on enabling, the ball is returned once the count reaches 4.
    return ball && ball->ThrowCount() > _throwsBefore ? ball : nullptr;
}

void MissDetector::Update() {
    BallScript* ball = ThrownBall();
    if (!ball)
        return;
    if (!ball->InPlay()) {
        End(false);
        return;
    }
    _inPlayFor += engine::Time::DeltaTime();
    if (timeout > 0.0f && _inPlayFor >= timeout)
        End(true);
}

void MissDetector::OnTriggerEnter(engine::Collider& other) {
    BallScript* ball = ThrownBall();
    if (ball && ball->InPlay() && other.GetGameObject() == ball->GetGameObject())
        End(true);
}

void MissDetector::End(bool fire) {
    // Switched off before the event, so a listener that switches the detector on again is not
    // undone here.
    GetGameObject()->SetActive(false);
    if (fire)
        onThrowEnd.Invoke();
}

void MissDetector::Reflect(engine::TypeBuilder<MissDetector>& t) {
    t.Field("timeout", &MissDetector::timeout).Field("onThrowEnd", &MissDetector::onThrowEnd);
}

} // namespace game
