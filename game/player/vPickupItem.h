#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/thirdperson/TimedRemoval.h"
#include "game/player/ItemType.h"

#include <glm/vec3.hpp>
#include <string>

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class PlayerController;

// An object the player can take into a hand: by touching its trigger volume
// with a "Player"-tagged collider (a hand pick box), when it blends onto the
// bone of `itemType`; or at once, when the level recreates a carried item.
// A held object can be sent along a curve to a target.
class vPickupItem : public engine::Behaviour {
public:
    std::string itemName; // catalogue name, how a held item reaches the next scene
    glm::vec3 objectPosInHand{0.0f};
    glm::vec3 objectRotInHand{0.0f}; // Euler degrees
    glm::vec3 objectScaleInHand{1.0f};
    ItemType itemType = ItemType::LeftHand;
    engine::Ref<engine::Rigidbody> rb;                // removed at pick-up
    engine::Ref<engine::TimedRemoval> _destroyObject; // enabled at a pick-up by contact
    engine::BoundEvent onPick;
    float _fraction = 0.0f;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The pick-up without contact or blend, for an item carried in from another scene.
    void ItemPicking();
    // Parents the object to the holding bone in its in-hand pose at once.
    void SetTransformProperties();
    // The current player's bone for itemType, or null.
    engine::Transform* FindParent() const;
    // Switches off the first box, else mesh, else sphere collider of the object.
    void DisableCollider();
    // Sends the object along its CurveMovement to target, under target.
    void CurveMovementToTarget(engine::GameObject* target);

    static void Reflect(engine::TypeBuilder<vPickupItem>& t);

private:
    engine::Routine MoveTo();
    static PlayerController* CurrentPlayer();
    void RemoveRigidbody();
    void MarkHeld();
};

} // namespace game
