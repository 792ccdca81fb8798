/*
 * Moves an object by a routine that blends from a stored start to a stored end. SetTarget must
 * come first, as it fills in the end position and angles; Move then records the start and launches
 * the routine, and Arrive finishes the flight. The start, end and delay are members shared with
 * the running routine, so one object should make one flight at a time.
 */
#include "game/player/CurveMovement.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GamePlayManager.h"
#include "game/core/LevelBasedParams.h"
#include "game/effects/AnimationEventTrigger.h"
#include "game/effects/UiPosition.h"
#include "game/frontend/SoundController.h"

#include <algorithm>

namespace game {

namespace {

constexpr float FlightSeconds = 0.5f;

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

} // namespace

void CurveMovement::SetTarget(engine::GameObject* targetPoint) {
    // A null target is stored too, but the end position and angles keep their previous values.
    _targetTransform = targetPoint;
    if (!targetPoint) {
        engine::Log::Error("CurveMovement: SetTarget without a target on {}", GetGameObject()->name);
        return;
    }
    // Position and angles are copied once; a target that moves afterwards is not followed.
    _end = UiPosition::Get(*targetPoint);
    _targetEulerAngles = targetPoint->GetTransform().EulerAngles();
}

void CurveMovement::Move(glm::vec3 start, float delay) {
    // Fires at the call, before the delay, not when the object begins to move.
    onStart.Invoke();
    _start = start;
    _delayTime = delay;
    _eulerAngles = GetGameObject()->GetTransform().EulerAngles();
    StartRoutine(MoveToTarget());
}

void CurveMovement::Move(float delay) {
    // The start is read now, so an object moved during the delay goes back to this point when the
    // flight begins.
    Move(UiPosition::Get(*GetGameObject()), delay);
}

engine::Routine CurveMovement::MoveToTarget() {
    co_await engine::WaitForSeconds{_delayTime};
    engine::GameObject& self = *GetGameObject();
    engine::Transform& t = self.GetTransform();
    float time = 0.0f;
    const glm::vec3 startScale = t.LocalScale(); // after the wait, on purpose
    // Time is advanced after the test, so the last step reaches or passes the end. With frames of
    // 0.2 s, time runs 0.2, 0.4, 0.6; the last gives p = 1.2 and f = 1, which puts the object
    // exactly at its end values.
    while (time <= FlightSeconds) {
        time += engine::Time::DeltaTime();
        const float p = time / FlightSeconds;
        const float f = Clamp01(p);
        if (isPosition) {
            // With heightFactor 0.5 and a curve value of 1, a directionFactor of 1 lifts by 0.5
            // and -1 lowers by 0.5. The curve should end at 0, or the object stops off the target
            // by what is left.
            const float h = heightFactor * Clamp01(animationCurve.Evaluate(p)) * float(directionFactor);
            UiPosition::Set(self, _start + (_end - _start) * f + glm::vec3(0.0f, h, 0.0f));
        }
        if (isScale)
            t.SetLocalScale(startScale + (targetScale - startScale) * f);
        if (isRotation) // each angle as a plain number: 350 to 10 turns back through 180
            t.SetEulerAngles(_eulerAngles + (_targetEulerAngles - _eulerAngles) * f);
        co_await engine::NextFrame{};
    }
    Arrive();
}

void CurveMovement::Arrive() {
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    LevelBasedParams* level = manager ? manager->currentLevel.Get() : nullptr;
    // Without a level the object keeps its parent, but the sound and onComplete still follow.
    if (level && level->playArea)
        GetGameObject()->SetParent(level->playArea.Get());
    else
        engine::Log::Error("CurveMovement: no level play area to put {} under", GetGameObject()->name);
    if (SoundController* sound = SoundController::Instance.Get())
        sound->PlayPickUpSound();
    // Invoked last, so listeners find the object already under its new parent.
    onComplete.Invoke();
}

void CurveMovement::EnableDummyObject() {
    engine::GameObject* target = _targetTransform.Get();
    engine::Transform* first = target ? target->GetTransform().GetChild(0) : nullptr;
    // No target, no child or no trigger on it: nothing happens.
    if (first && first->GetGameObject()->GetComponent<AnimationEventTrigger>())
        first->GetGameObject()->SetActive(true);
}

void CurveMovement::Reflect(engine::TypeBuilder<CurveMovement>& t) {
    // The underscored members are left out because SetTarget and Move fill them in. The cast picks
    // the Move overload that takes only a delay.
    t.Field("animationCurve", &CurveMovement::animationCurve)
        .Field("isPosition", &CurveMovement::isPosition)
        .Field("isRotation", &CurveMovement::isRotation)
        .Field("isScale", &CurveMovement::isScale)
        .Field("directionFactor", &CurveMovement::directionFactor)
        .Field("heightFactor", &CurveMovement::heightFactor)
        .Field("targetScale", &CurveMovement::targetScale)
        .Field("onStart", &CurveMovement::onStart)
        .Field("onComplete", &CurveMovement::onComplete)
        .Method("SetTarget", &CurveMovement::SetTarget)
        .Method("Move", static_cast<void (CurveMovement::*)(float)>(&CurveMovement::Move))
        .Method("EnableDummyObject", &CurveMovement::EnableDummyObject);
}

} // namespace game
