#pragma once

#include "engine/animation/AnimatorIKHandler.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "game/player/IKPoints.h"

#include <string>

namespace engine {
class Animator;
}

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The game's part of a playable character: the stop-movement switch, the
// glide to an animation point, IK reach and look-at with fading weights, the
// held object (mirrored into GameManager::tempItemName) and the hand pick boxes.
class PlayerController : public engine::Behaviour, public engine::AnimatorIKHandler {
public:
    bool _stopMovement = false;
    engine::Ref<engine::ThirdPersonController> tpsController;
    engine::Ref<engine::GameObject> rightPickBox;
    engine::Ref<engine::GameObject> leftPickBox;
    engine::Ref<engine::GameObject> _objectInHand;
    // The marker of the action point the character stands at.
    engine::Ref<engine::GameObject> CurrentGenericAction;
    float _fraction = 0.0f;
    engine::Ref<engine::Animator> animator;
    IKPoints ikPoints;
    bool ikActive = false;
    float lookAtWeight = 0.0f;
    float rightHandWeight = 0.0f;
    float rightElbowWeight = 0.0f;
    float leftHandWeight = 0.0f;
    float leftElbowWeight = 0.0f;
    bool _animateFlag = false;

    // The physics layer named "Player": held objects and pick boxes.
    static constexpr int PlayerLayer = 8;

    void Update() override;
    void OnAnimatorIK(int layerIndex) override;

    void StopMovement(bool value) { _stopMovement = value; }
    void SetPositionToAnimate(engine::GameObject* reference);
    void PlayPickUpSound();
    void SetObjectInHand(engine::GameObject* object);
    engine::GameObject* GetObjectInHand() const { return _objectInHand.Get(); }
    void DisableObjectInHand(float delay);
    void SetPickBoxes(bool flag);
    void ShowExcitement();
    void AnimateViaIK(bool flag);
    void SetObjectNull(int objectNo);
    void SetChild(engine::GameObject* child);
    void SetRightHandObject(engine::GameObject* t);
    void SetLeftHandObject(engine::GameObject* t);
    void SetLookAtObject(engine::GameObject* t);
    void CompleteAnimationViaIK(float wait);

    static void Reflect(engine::TypeBuilder<PlayerController>& t);

private:
    engine::Routine MoveTo(engine::Ref<engine::GameObject> reference);
    engine::Routine WaitForPickUpSound();
    engine::Routine WaitToDisableObjectInHand(float delay);
    engine::Routine WaitForIKAnimation(float wait);
    // Passes the stop flag to the third-person controller's stop-moving and
    // lock-rotation flags.
    void ApplyStopFlags();
};

} // namespace game
