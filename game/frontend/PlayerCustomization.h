#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/frontend/ShopType.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AnimatorController;
} // namespace engine

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class OutlinerController;
struct ShopsInventory;

// On every customizable character (the showcase ones of the character
// screen and the playable ones of the levels): wears the saved hair,
// swaps hairs, keeping each one made under the anchor for reuse, shows an
// effect on a new hair, and strikes the pose.
class PlayerCustomization : public engine::Behaviour {
public:
    engine::Ref<OutlinerController> outliner;
    bool isPlayer = false;
    engine::Ref<engine::GameObject> hairs; // the head's anchor for hair objects
    std::vector<engine::Ref<engine::GameObject>> effects;

    void Awake() override;
    void OnEnable() override;

    // Puts the saved hair on; on the very first run chooses hair 0.
    void Init();
    // Only Hairs changes the look; a player's outline is redrawn either way.
    void ApplyProp(engine::GameObject* itemTemplate, ShopType type);
    static void SetLayerRecursively(engine::GameObject* object, int layer);
    // The first child of parent whose name contains a template's name (made
    // objects carry their template's name and a suffix), or null.
    static engine::GameObject* ChildMadeFrom(engine::GameObject* parent, const std::string& name);
    void HideTempProp(int shopType);
    void PlayAnimation();
    void SetAnimatorController(std::shared_ptr<engine::AnimatorController> controller);

    engine::GameObject* CurrentHair() const { return _tempHairs.Get(); }

    static void Reflect(engine::TypeBuilder<PlayerCustomization>& t);

private:
    void ShowEffect(size_t k);

    std::shared_ptr<ShopsInventory> _shopsInventory;
    engine::Ref<engine::GameObject> _tempHairs;
    engine::Ref<engine::Animator> _animator;
    static inline const std::string _pose = "Pose";
};

} // namespace game
