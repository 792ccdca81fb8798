/*
 * Tracks which colliders of one player are inside and turns that into an offer at the
 * ActionPrompt. Enter and stay calls go through Touch, whose first collider occupies the trigger;
 * it is free again once the last one is gone, which OnTriggerExit or Update finds out. Use runs
 * the action, after a button press, through autoAction or by a call from outside, and with oneUse
 * spends the trigger until OnEnable resets it.
 */
#include "engine/thirdperson/ActionTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/ActionPrompt.h"
#include "engine/thirdperson/ThirdPersonController.h"

#include <algorithm>

namespace engine {

void ActionTrigger::Reflect(TypeBuilder<ActionTrigger>& t) {
    t.Field("actionType", &ActionTrigger::actionType)
        .Field("playerTag", &ActionTrigger::playerTag)
        .Field("marker", &ActionTrigger::marker)
        .Field("autoAction", &ActionTrigger::autoAction)
        .Field("oneUse", &ActionTrigger::oneUse)
        .Field("playerState", &ActionTrigger::playerState)
        .Field("onAction", &ActionTrigger::onAction)
        .Field("onPlayerEnter", &ActionTrigger::onPlayerEnter)
        .Field("onPlayerExit", &ActionTrigger::onPlayerExit)
        .Method("Use", &ActionTrigger::Use);
}

void ActionTrigger::Awake() {
    std::vector<Collider*> colliders;
    GetGameObject()->GetComponents(colliders);
    if (std::none_of(colliders.begin(), colliders.end(), [](Collider* c) { return c->isTrigger; }))
        Log::Error("ActionTrigger: '{}' has no trigger collider on its object", GetGameObject()->GetName());
}

// A controller above the collider wins over the tag. A tagged collider resolves to its body, else
// to a CharacterController above it, else to its own object. Touch compares the result, so the
// colliders of one player must lead to one object to count together.
GameObject* ActionTrigger::PlayerOf(Collider& other) const {
    GameObject* go = other.GetGameObject();
    if (!go)
        return nullptr;
    if (auto* controller = go->GetComponentInParent<ThirdPersonController>())
        return controller->GetGameObject();
    if (playerTag.empty() || !go->CompareTag(playerTag))
        return nullptr;
    if (Rigidbody* body = other.AttachedRigidbody())
        return body->GetGameObject();
    if (auto* character = go->GetComponentInParent<CharacterController>())
        return character->GetGameObject();
    return go;
}

void ActionTrigger::Touch(Collider& other) {
    if (!IsActiveAndEnabled() || _used)
        return;
    GameObject* player = PlayerOf(other);
    // One player at a time: another one's colliders are ignored until the first has left, and a
    // stay call can then let them in.
    if (!player || (_occupied && _player.Get() != player))
        return;
    // Further colliders of the same player are only noted. With two inside, one exit leaves one in
    // the list and the player stays.
    _inside.emplace_back(&other);
    if (_occupied)
        return;
    _occupied = true;
    _player = player;
    ActionPrompt::Get().Enter(*this);
    onPlayerEnter.Invoke();
    // The enter callbacks may have switched the trigger off or removed the player, so both are
    // asked again.
    if (autoAction && IsActiveAndEnabled() && _player)
        Use();
}

void ActionTrigger::OnTriggerEnter(Collider& other) {
    Touch(other);
}

void ActionTrigger::OnTriggerStay(Collider& other) {
    // Picks up a player who was inside while the trigger was off.
    if (std::find(_inside.begin(), _inside.end(), Ref<Collider>(&other)) == _inside.end())
        Touch(other);
}

void ActionTrigger::OnTriggerExit(Collider& other) {
    std::erase_if(_inside, [&](const Ref<Collider>& c) { return !c || c.Get() == &other; });
    if (_occupied && _inside.empty())
        PlayerLeft();
}

void ActionTrigger::PlayerLeft() {
    // The prompt goes first, while Player() still names who left.
    ActionPrompt::Get().Leave(*this);
    // Use already withdrew the offer of a used trigger, so the Leave above finds nothing to hide
    // and only the release is left to tell.
    if (_used)
        ActionPrompt::Get().Release(*this);
    // Cleared before SetEnabled(false) below: OnDisable would otherwise release a used trigger a
    // second time.
    _occupied = false;
    _player = nullptr;
    _inside.clear();
    onPlayerExit.Invoke();
    if (_used)
        SetEnabled(false);
}

void ActionTrigger::Update() {
    // A player or collider gone without an exit call has left.
    if (_occupied) {
        std::erase_if(_inside, [](const Ref<Collider>& c) { return !c || !c->IsActiveAndEnabled(); });
        if (!_player || _inside.empty())
            PlayerLeft();
    }
    // Where triggers overlap, one press runs only the action on offer.
    if (_player && !_used && Input::GetButtonDown("Action") && ActionPrompt::Get().Current() == this)
        Use();
}

void ActionTrigger::OnEnable() {
    _used = false;
}

void ActionTrigger::OnDisable() {
    // Switched off, deactivated or destroyed: the offer goes, the player is
    // found again by the physics' stay calls once it is back on.
    ActionPrompt::Get().Leave(*this);
    if (_used && _occupied)
        ActionPrompt::Get().Release(*this);
    _occupied = false;
    _player = nullptr;
    _inside.clear();
}

void ActionTrigger::Use() {
    if (!playerState.empty()) {
        GameObject* player = _player.Get();
        Animator* animator = player ? player->GetComponent<Animator>() : nullptr;
        if (player && !animator)
            animator = player->GetComponentInChildren<Animator>();
        if (animator)
            animator->Play(playerState);
        else if (player)
            Log::Error("ActionTrigger: on '{}', the player '{}' has no Animator for '{}'",
                       GetGameObject()->GetName(), player->GetName(), playerState);
    }
    onAction.Invoke();
    // The action may have switched the trigger off or, through a nested Use, used it up already.
    if (!oneUse || _used || !IsEnabled())
        return;
    // Used up: the offer goes now; the trigger stays on until the player
    // leaves, so that whoever kept its marker hears of it.
    _used = true;
    ActionPrompt::Get().Leave(*this);
    if (!_occupied)
        SetEnabled(false);
}

} // namespace engine
