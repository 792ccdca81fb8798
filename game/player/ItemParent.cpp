/*
 * Puts a new copy of a template on a character's bone. Template, animator and bone are checked in
 * that order before the copy is created, so a call that fails one of these checks adds nothing to
 * the scene.
 */
#include "game/player/ItemParent.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/serialize/Instantiate.h"

namespace game {

engine::GameObject* SpawnItemOnBone(const engine::Prefab& itemTemplate, engine::Animator* animator,
                                    ItemParent parent, glm::vec3 position, glm::vec3 eulerAngles,
                                    glm::vec3 scale, const std::string& who) {
    if (!itemTemplate) {
        engine::Log::Error("{}: SpawnItem without an item template", who);
        return nullptr;
    }
    if (!animator) {
        engine::Log::Error("{}: SpawnItem without a spawned character's animator", who);
        return nullptr;
    }
    const engine::HumanBodyBones bone = BoneOf(parent);
    engine::Transform* holder = animator->GetBoneTransform(bone);
    if (!holder) {
        engine::Log::Error("{}: the spawned character has no {} bone for its item", who,
                           engine::BoneName(bone));
        return nullptr;
    }
    engine::GameObject* item = engine::Instantiate(itemTemplate.Get(), holder->GetGameObject());
    if (!item)
        return nullptr;
    engine::Transform& t = item->GetTransform();
    // Set once the item is under the bone, so the pose counts from the bone: x = 0.1 shifts it
    // along the bone's own x axis however the hand is turned.
    t.SetLocalPosition(position);
    t.SetLocalEulerAngles(eulerAngles);
    t.SetLocalScale(scale);
    return item;
}

} // namespace game
