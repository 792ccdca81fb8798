#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;

class Collider;
class GameObject;

// A place where the player can do something: while the player stands in the
// trigger collider on this object, the ActionPrompt offers actionType; the
// "Action" button (one press) runs Use(), or entering does with autoAction.
// The player is the object with a ThirdPersonController above the collider
// that came in; a collider tagged playerTag also counts (the object of its
// body). marker is what the HUD passes on as the point's marker object.
class ActionTrigger final : public Behaviour {
public:
    int actionType = 0;
    std::string playerTag = "Player";
    Ref<GameObject> marker;
    bool autoAction = false;
    bool oneUse = false;
    std::string playerState; // played on the player's Animator by Use()
    BoundEvent onAction;
    BoundEvent onPlayerEnter;
    BoundEvent onPlayerExit;

    static void Reflect(TypeBuilder<ActionTrigger>& t);

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Plays playerState on the player, invokes onAction, and with oneUse
    // offers nothing more: the trigger switches itself off once the player
    // has left it (at once if nobody is inside).
    void Use();
    // A one-use trigger used since it was last switched on.
    bool IsUsed() const { return _used; }

    // The player standing inside, or null.
    GameObject* Player() const { return _player.Get(); }
    bool IsPlayerInside() const { return Player() != nullptr; }
    // The player object a collider belongs to, or null.
    GameObject* PlayerOf(Collider& other) const;

private:
    void Touch(Collider& other);
    void PlayerLeft();

    bool _used = false;
    bool _occupied = false; // the player entered and has not left
    Ref<GameObject> _player;
    std::vector<Ref<Collider>> _inside; // the player's colliders in the trigger
};

} // namespace engine
