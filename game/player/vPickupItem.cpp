/*
 * Lets the current player pick an object up, by touch or by a direct call. A touch goes through
 * OnTriggerEnter, which strips the physics, switches off the action button and action point,
 * starts the MoveTo blend onto the bone and reports the object to PlayerController. ItemPicking
 * makes the same hand-over at once, without the blend, the controls or onPick. Both find the bone
 * through FindParent and end by disabling the component, which makes later touches return early.
 * CurveMovementToTarget is separate and sends the object along a curve.
 */
#include "game/player/vPickupItem.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serialize/Reflect.h"
#include "game/core/Controls.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/effects/UiPosition.h"
#include "game/player/CurveMovement.h"
#include "game/player/PlayerController.h"

#include <algorithm>

namespace game {

namespace {

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

} // namespace

// A body assigned beforehand is kept; otherwise the object's own is used. The removal timer is
// only stored here and gets enabled by a touch pick-up.
void vPickupItem::Awake() {
    if (!rb)
        rb = GetComponent<engine::Rigidbody>();
    _destroyObject = GetComponent<engine::TimedRemoval>();
}

PlayerController* vPickupItem::CurrentPlayer() {
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    return manager ? manager->currentPlayer.Get() : nullptr;
}

void vPickupItem::OnTriggerEnter(engine::Collider& other) {
    // Once held the component is off and no longer a pick-up point.
    if (!IsEnabled() || !other.CompareTag("Player"))
        return;
    RemoveRigidbody();
    PlayerController* player = CurrentPlayer();
    if (player && player->CurrentGenericAction)
        player->CurrentGenericAction->SetActive(false);
    if (GamePlayUIManager* ui = GamePlayUIManager::Current())
        if (Controls* controls = ui->controls.Get()) {
            controls->EnableActionBtn(false);
            controls->SetCurrentTask(0.5f);
        }
    if (player)
        player->SetPickBoxes(false);
    DisableCollider();
    StartRoutine(MoveTo());
    MarkHeld();
    if (player)
        player->SetObjectInHand(GetGameObject());
    SetEnabled(false); // the blend goes on
    // Runs after the object is recorded with the player and this component is off, so listeners
    // can already find it through GetObjectInHand, though the blend may still be running.
    onPick.Invoke();
    if (_destroyObject)
        _destroyObject->SetEnabled(true);
}

void vPickupItem::ItemPicking() {
    RemoveRigidbody();
    DisableCollider();
    SetTransformProperties();
    MarkHeld();
    if (PlayerController* player = CurrentPlayer())
        player->SetObjectInHand(GetGameObject());
    SetEnabled(false);
}

// A Rigidbody left on the object could go on moving it against the pose set under the bone.
// Clearing rb makes a second call do nothing.
void vPickupItem::RemoveRigidbody() {
    if (engine::Rigidbody* body = rb.Get()) {
        engine::Destroy(body);
        rb.Reset();
    }
}

void vPickupItem::MarkHeld() {
    GetGameObject()->SetTag("Player");
    GetGameObject()->layer = PlayerController::PlayerLayer;
}

// Takes the player's assigned animator and searches the player's children only when none is
// assigned. An invalid item type gives Count, which is never passed to the rig. Null is returned,
// and logged, for a missing player, animator or bone.
engine::Transform* vPickupItem::FindParent() const {
    const engine::HumanBodyBones bone = BoneOf(itemType);
    PlayerController* player = CurrentPlayer();
    engine::Animator* animator = player ? player->animator.Get() : nullptr;
    if (player && !animator)
        animator = player->GetGameObject()->GetComponentInChildren<engine::Animator>(true);
    engine::Transform* holder =
        animator && bone != engine::HumanBodyBones::Count ? animator->GetBoneTransform(bone) : nullptr;
    if (!holder)
        engine::Log::Error("vPickupItem: {} finds no {} on the current player", GetGameObject()->name,
                           bone == engine::HumanBodyBones::Count
                               ? std::string("valid item type")
                               : fmt::format("{} bone", engine::BoneName(bone)));
    return holder;
}

void vPickupItem::SetTransformProperties() {
    engine::Transform* holder = FindParent();
    if (!holder)
        return;
    engine::Transform& t = GetGameObject()->GetTransform();
    t.SetParent(holder);
    t.SetLocalPosition(objectPosInHand);
    t.SetLocalEulerAngles(objectRotInHand);
    t.SetLocalScale(objectScaleInHand);
}

// Only the first kind found, in the order box, mesh, sphere, is switched off.
void vPickupItem::DisableCollider() {
    engine::GameObject* go = GetGameObject();
    if (auto* box = go->GetComponent<engine::BoxCollider>())
        box->SetEnabled(false);
    else if (auto* mesh = go->GetComponent<engine::MeshCollider>())
        mesh->SetEnabled(false);
    else if (auto* sphere = go->GetComponent<engine::SphereCollider>())
        sphere->SetEnabled(false);
}

// Blends the local pose to the in-hand values in about a second. The object is parented first, so
// that both ends are measured from the bone.
engine::Routine vPickupItem::MoveTo() {
    const glm::quat required = engine::Transform::FromEuler(objectRotInHand);
    engine::Transform* holder = FindParent();
    if (!holder)
        co_return; // logged; the object stays where it was touched
    engine::Transform& t = GetGameObject()->GetTransform();
    t.SetParent(holder);
    while (_fraction < 1.0f) {
        _fraction += engine::Time::DeltaTime();
        const float f = Clamp01(_fraction);
        const glm::vec3 position = t.LocalPosition();
        // Each step starts from the current pose, so progress is faster than linear: with dt =
        // 0.4, f is 0.4, 0.8 and 1 (clamped from 1.2), and a distance of 10 shrinks to 6, 1.2 and
        // 0.
        t.SetLocalPosition(position + (objectPosInHand - position) * f);
        const glm::quat from = t.LocalRotation();
        glm::quat to = required;
        // q and -q are the same rotation; with a negative dot product the plain blend would turn
        // through more than 180 degrees.
        if (glm::dot(from, to) < 0.0f)
            to = -to; // the short way round
        t.SetLocalRotation(glm::normalize(from * (1.0f - f) + to * f));
        const glm::vec3 scale = t.LocalScale();
        t.SetLocalScale(scale + (objectScaleInHand - scale) * f);
        co_await engine::NextFrame{};
    }
    _fraction = 0.0f;
}

void vPickupItem::CurveMovementToTarget(engine::GameObject* target) {
    CurveMovement* curve = GetComponent<CurveMovement>();
    if (!curve)
        return;
    if (!target) {
        engine::Log::Error("vPickupItem: CurveMovementToTarget without a target for {}",
                           GetGameObject()->name);
        return;
    }
    // Parented before UiPosition::Get, so the curve's start is read with the object already under
    // the target.
    GetGameObject()->SetParent(target);
    curve->SetTarget(target);
    curve->Move(UiPosition::Get(*GetGameObject()), 0.0f);
}

void vPickupItem::Reflect(engine::TypeBuilder<vPickupItem>& t) {
    t.Field("itemName", &vPickupItem::itemName)
        .Field("objectPosInHand", &vPickupItem::objectPosInHand)
        .Field("objectRotInHand", &vPickupItem::objectRotInHand)
        .Field("objectScaleInHand", &vPickupItem::objectScaleInHand)
        .Field("itemType", &vPickupItem::itemType)
        .Field("rb", &vPickupItem::rb)
        .Field("onPick", &vPickupItem::onPick)
        .Method("ItemPicking", &vPickupItem::ItemPicking)
        .Method("CurveMovementToTarget", &vPickupItem::CurveMovementToTarget);
}

} // namespace game
