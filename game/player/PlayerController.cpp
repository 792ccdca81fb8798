/*
 * Drives a character through scripted actions. AnimateViaIK turns reaching on or off, Update then
 * moves five weights toward 1 or 0 each frame, and OnAnimatorIK hands the weights and target poses
 * to the animator. The glide to a point, the pick-up sound, the delayed switch-off of the held
 * object and the timed reach run as routines started by small public methods. StopMovement only
 * stores its flag, which reaches the third-person controller in Update.
 */
#include "game/player/PlayerController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GameManager.h"
#include "game/frontend/SoundController.h"
#include "game/player/vPickupItem.h"

#include <algorithm>

namespace game {

namespace {

// A frame longer than a second would give a step above 1 and overshoot; clamped, it lands exactly
// on the target.
float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

void SetHeldItemName(std::string name) {
    if (GameManager* manager = GameManager::Instance.Get())
        manager->tempItemName = std::move(name);
}

} // namespace

void PlayerController::Update() {
    if (_animateFlag) {
        const float dt = engine::Time::DeltaTime();
        const float target = ikActive ? 1.0f : 0.0f;
        const float hands = Clamp01(dt);
        const float elbows = Clamp01(ikActive ? dt : 3.0f * dt); // elbows let go three times as fast
        // Each step covers a share of what is left, so the fade slows as it nears its target: at
        // dt = 0.02 a hand goes 0, 0.02, 0.0396, while a releasing elbow goes 1, 0.94, 0.8836.
        leftHandWeight += (target - leftHandWeight) * hands;
        leftElbowWeight += (target - leftElbowWeight) * elbows;
        rightHandWeight += (target - rightHandWeight) * hands;
        rightElbowWeight += (target - rightElbowWeight) * elbows;
        lookAtWeight += (target - lookAtWeight) * hands;
    }
    ApplyStopFlags();
}

void PlayerController::ApplyStopFlags() {
    if (engine::ThirdPersonController* tps = tpsController.Get()) {
        tps->StopMoving(_stopMovement);
        tps->LockRotation(_stopMovement);
    }
}

// An unset target is skipped along with its weight. After AnimateViaIK(false) this holds for the
// hands and the look-at, while the elbow targets stay and their hints are sent with falling
// weights.
void PlayerController::OnAnimatorIK(int) {
    engine::Animator* anim = animator.Get();
    if (!anim)
        return;
    using engine::AvatarIKGoal;
    using engine::AvatarIKHint;
    if (engine::GameObject* look = ikPoints.lookAtObject.Get()) {
        anim->SetLookAtWeight(lookAtWeight);
        anim->SetLookAtPosition(look->GetTransform().Position());
    }
    auto hand = [anim](engine::GameObject* point, AvatarIKGoal goal, float weight) {
        if (!point)
            return;
        anim->SetIKPositionWeight(goal, weight);
        anim->SetIKRotationWeight(goal, weight);
        anim->SetIKPosition(goal, point->GetTransform().Position());
        anim->SetIKRotation(goal, point->GetTransform().Rotation());
    };
    auto elbow = [anim](engine::GameObject* point, AvatarIKHint hint, float weight) {
        if (!point)
            return;
        anim->SetIKHintPosition(hint, point->GetTransform().Position());
        anim->SetIKHintPositionWeight(hint, weight);
    };
    hand(ikPoints.rightHandObj.Get(), AvatarIKGoal::RightHand, rightHandWeight);
    elbow(ikPoints.rightElbowObj.Get(), AvatarIKHint::RightElbow, rightElbowWeight);
    hand(ikPoints.leftHandObj.Get(), AvatarIKGoal::LeftHand, leftHandWeight);
    elbow(ikPoints.leftElbowObj.Get(), AvatarIKHint::LeftElbow, leftElbowWeight);
}

void PlayerController::SetPositionToAnimate(engine::GameObject* reference) {
    StartRoutine(MoveTo(reference));
}

// Glides to the reference in about a second, as _fraction adds up the frame times. The rotation is
// read once at the start, the position again every frame, so a moving reference is followed in
// place but not in turn.
engine::Routine PlayerController::MoveTo(engine::Ref<engine::GameObject> reference) {
    if (!reference)
        co_return;
    const glm::quat required = engine::Transform::FromEuler(reference->GetTransform().EulerAngles());
    engine::Transform& self = GetGameObject()->GetTransform();
    while (_fraction < 1.0f) {
        // Tested again after each wait, because the object may have gone in the meantime;
        // _fraction goes back to 0 so the next glide starts from the beginning.
        if (!reference) {
            _fraction = 0.0f;
            co_return;
        }
        _fraction += engine::Time::DeltaTime();
        const float t = Clamp01(_fraction);
        const glm::vec3 position = self.Position();
        // The step starts from the current position, not the first one, so the way is covered
        // faster than linearly: with dt = 0.25 the distance left is 0.75, 0.375, 0.094 and 0 of
        // the whole.
        self.SetPosition(position + (reference->GetTransform().Position() - position) * t);
        glm::quat from = self.LocalRotation();
        glm::quat to = required;
        if (glm::dot(from, to) < 0.0f)
            to = -to; // the short way round
        // A weighted sum of two unit quaternions is shorter than 1 (about 0.92 halfway across a 90
        // degree turn), so it is normalized to stay a rotation.
        self.SetLocalRotation(glm::normalize(from * (1.0f - t) + to * t));
        co_await engine::NextFrame{};
    }
    _fraction = 0.0f;
}

void PlayerController::PlayPickUpSound() {
    StartRoutine(WaitForPickUpSound());
}

engine::Routine PlayerController::WaitForPickUpSound() {
    co_await engine::WaitForSeconds{1.0f};
    if (SoundController* sound = SoundController::Instance.Get())
        sound->PlayPickUpSound();
}

// Null empties the hand and the name. An object without a vPickupItem is still held, but logged
// and with an empty name.
void PlayerController::SetObjectInHand(engine::GameObject* object) {
    _objectInHand = object;
    engine::GameObject* held = _objectInHand.Get();
    std::string name;
    if (held) {
        if (auto* item = held->GetComponent<vPickupItem>())
            name = item->itemName;
        else
            engine::Log::Error("PlayerController: {} has no vPickupItem to hold it by", held->name);
    }
    SetHeldItemName(std::move(name));
}

void PlayerController::DisableObjectInHand(float delay) {
    StartRoutine(WaitToDisableObjectInHand(delay));
}

// The held object is looked up after the delay, so what goes off is whatever is held at that
// moment; an empty hand leaves the name alone.
engine::Routine PlayerController::WaitToDisableObjectInHand(float delay) {
    co_await engine::WaitForSeconds{delay};
    if (engine::GameObject* held = _objectInHand.Get()) {
        held->SetActive(false);
        _objectInHand.Reset();
        SetHeldItemName("");
    }
}

void PlayerController::SetPickBoxes(bool flag) {
    if (rightPickBox)
        rightPickBox->SetActive(flag);
    if (leftPickBox)
        leftPickBox->SetActive(flag);
}

void PlayerController::ShowExcitement() {
    if (animator)
        animator->Play("Happy");
}

// Release drops the hand and look-at targets at once, but the weights fade on in Update, so a
// reach begun soon after starts from a weight above 0.
void PlayerController::AnimateViaIK(bool flag) {
    _animateFlag = true;
    ikActive = flag;
    if (!flag) {
        ikPoints.rightHandObj.Reset();
        ikPoints.leftHandObj.Reset();
        ikPoints.lookAtObject.Reset();
    }
}

// 0 is the right hand, 1 the left, 2 the look-at; other numbers do nothing. The weights stay as
// they are.
void PlayerController::SetObjectNull(int objectNo) {
    switch (objectNo) {
    case 0:
        ikPoints.rightHandObj.Reset();
        break;
    case 1:
        ikPoints.leftHandObj.Reset();
        break;
    case 2:
        ikPoints.lookAtObject.Reset();
        break;
    default:
        break;
    }
}

void PlayerController::SetChild(engine::GameObject* child) {
    if (!child)
        return;
    child->SetParent(GetGameObject());
    child->SetTag("Player");
    child->layer = PlayerLayer;
}

void PlayerController::SetRightHandObject(engine::GameObject* t) {
    ikPoints.rightHandObj = t;
}

void PlayerController::SetLeftHandObject(engine::GameObject* t) {
    ikPoints.leftHandObj = t;
}

void PlayerController::SetLookAtObject(engine::GameObject* t) {
    ikPoints.lookAtObject = t;
}

void PlayerController::CompleteAnimationViaIK(float wait) {
    StartRoutine(WaitForIKAnimation(wait));
}

// The wait includes the fade-in: with wait = 2 and short frames, a hand starting at 0 gets to
// about 0.86 (1 - e^-2) before the release.
engine::Routine PlayerController::WaitForIKAnimation(float wait) {
    AnimateViaIK(true);
    co_await engine::WaitForSeconds{wait};
    AnimateViaIK(false);
}

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& t) {
    t.Field("tpsController", &PlayerController::tpsController)
        .Field("rightPickBox", &PlayerController::rightPickBox)
        .Field("leftPickBox", &PlayerController::leftPickBox)
        .Field("CurrentGenericAction", &PlayerController::CurrentGenericAction)
        .Field("animator", &PlayerController::animator)
        .Field("ikPoints", &PlayerController::ikPoints)
        .Field("ikActive", &PlayerController::ikActive)
        .Field("lookAtWeight", &PlayerController::lookAtWeight)
        .Field("rightHandWeight", &PlayerController::rightHandWeight)
        .Field("rightElbowWeight", &PlayerController::rightElbowWeight)
        .Field("leftHandWeight", &PlayerController::leftHandWeight)
        .Field("leftElbowWeight", &PlayerController::leftElbowWeight)
        .Method("StopMovement", &PlayerController::StopMovement)
        .Method("SetPositionToAnimate", &PlayerController::SetPositionToAnimate)
        .Method("PlayPickUpSound", &PlayerController::PlayPickUpSound)
        .Method("SetObjectInHand", &PlayerController::SetObjectInHand)
        .Method("DisableObjectInHand", &PlayerController::DisableObjectInHand)
        .Method("SetPickBoxes", &PlayerController::SetPickBoxes)
        .Method("ShowExcitement", &PlayerController::ShowExcitement)
        .Method("AnimateViaIK", &PlayerController::AnimateViaIK)
        .Method("SetObjectNull", &PlayerController::SetObjectNull)
        .Method("SetChild", &PlayerController::SetChild)
        .Method("SetRightHandObject", &PlayerController::SetRightHandObject)
        .Method("SetLeftHandObject", &PlayerController::SetLeftHandObject)
        .Method("SetLookAtObject", &PlayerController::SetLookAtObject)
        .Method("CompleteAnimationViaIK", &PlayerController::CompleteAnimationViaIK);
}

} // namespace game
