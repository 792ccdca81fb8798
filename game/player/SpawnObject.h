#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"
#include "game/player/ItemParent.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Creates, at its place in a scene, an actor of the character the player
// chose, can put an item into one of its hands, and gives its animator to
// whoever asks for it.
class SpawnObject : public engine::Behaviour {
public:
    bool isSpawnOnStart = true;
    std::vector<engine::Prefab> templates; // by character number
    bool isPlayer = false;                 // the actor plays the player: it gets animatorControllers[0]
    std::vector<engine::AssetRef<engine::AnimatorController>> animatorControllers;
    engine::BoundEvent onSpawn;
    engine::Ref<engine::Animator> _animator;
    engine::Prefab itemTemplate;
    ItemParent itemParent = ItemParent::RightHand;
    engine::Ref<engine::GameObject> _item;
    glm::vec3 itemPosition{0.0f};
    glm::vec3 itemRotation{0.0f}; // Euler degrees
    glm::vec3 itemScale{1.0f};

    static constexpr const char* HappyTrigger = "Happy";
    static constexpr const char* SadTrigger = "Sad";
    static constexpr const char* WritingOnBoardTrigger = "WritingOnBoard";

    void Start() override;

    // Creates actor i under parent at a local pose; the animator and onSpawn follow.
    void SpawnObjectMethod(int i, glm::vec3 position, glm::quat rotation, engine::GameObject* parent);
    engine::Animator* GetAnimator() const { return _animator.Get(); }
    engine::GameObject* GetItem() const { return _item.Get(); }
    void SetHappyTrigger();
    void SetSadTrigger();
    void SetWritingOnBoardTrigger();
    // Hands the spawned animator to the scene's dance competition (a dancer)
    // or ball match (the thrower).
    void SetDanceAnimator();
    void SetSportsMatchAnimator();
    // Puts a new item from itemTemplate on the actor's itemParent bone.
    void SpawnItem();

    static void Reflect(engine::TypeBuilder<SpawnObject>& t);

private:
    void SetTrigger(const char* name);
};

} // namespace game
