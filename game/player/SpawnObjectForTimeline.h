#pragma once

#include "engine/animation/Animator.h"
#include "engine/animation/Sequence.h"
#include "engine/animation/SequenceDirector.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"
#include "game/player/ItemParent.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The chosen character as an actor of a cut-scene: created when the
// component starts and bound to the sequence's tracks of the given names.
class SpawnObjectForTimeline : public engine::Behaviour {
public:
    std::vector<engine::Prefab> templates; // by character number
    engine::Ref<engine::Animator> _animator;
    engine::BoundEvent onSpawn; // runs before the binding, so it may SpawnItem
    engine::Prefab itemTemplate;
    ItemParent itemParent = ItemParent::RightHand;
    engine::Ref<engine::GameObject> _item;
    glm::vec3 itemPosition{0.0f};
    glm::vec3 itemRotation{0.0f}; // Euler degrees
    glm::vec3 itemScale{1.0f};
    std::string animationTrackName = "Animation Track";
    engine::Ref<engine::SequenceDirector> sequenceDirector;
    engine::AssetRef<engine::Sequence> sequenceAsset;
    bool haveObjectInHands = false;
    std::string activationTrackName = "Activation Track";

    void Start() override;

    // Binds the animation tracks to hero's object and, with haveObjectInHands,
    // the activation tracks to the item (to nothing when there is none).
    void ChangeActor(engine::Animator* hero);
    void SpawnItem();
    engine::GameObject* GetItem() const { return _item.Get(); }
    engine::Animator* GetAnimator() const { return _animator.Get(); }

    static void Reflect(engine::TypeBuilder<SpawnObjectForTimeline>& t);

private:
    void BindTracks(const engine::Sequence& sequence, const std::string& trackName,
                    engine::GameObject* target);
};

} // namespace game
