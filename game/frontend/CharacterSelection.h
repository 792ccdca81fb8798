#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"
#include "game/frontend/ShopsInventory.h"

#include <memory>
#include <vector>

namespace engine {
class AnimatorController;
class Button;
class RectTransform;
} // namespace engine

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class PlayerCustomization;

// The character screen: a dresses tab and a hairs tab, each a scrolling row
// of item buttons built once, and a showcase character on its backdrop
// that wears the choice and strikes a pose. Every showcase character and
// every hair made here is kept and reused by name while the menu lives.
class CharacterSelection : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> environment;
    std::vector<engine::Ref<engine::RectTransform>> itemsContainers; // by tab
    std::vector<engine::Ref<engine::Button>> categoryButtons;        // by tab
    std::vector<engine::Ref<engine::Button>> dressesButtons;
    std::vector<engine::Ref<engine::Button>> hairsButtons;
    engine::Ref<PlayerCustomization> player;
    engine::Ref<engine::GameObject> playerSpawnPoint;
    engine::AssetRef<engine::AnimatorController> playerAnimatorController;
    // The row's gap between item buttons, in canvas units.
    float itemSpacing = 16.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnMainButtonClick(int i);
    void OnItemButtonClick(int k);

    int CurrentShopTypeIndex() const { return _currentShopTypeIndex; }

    static void Reflect(engine::TypeBuilder<CharacterSelection>& t);

private:
    void RefreshShowcase();
    int SavedCharacter() const;
    int SavedHair() const;
    // Shows the showcase made from dressTemplate, making it if there is none.
    // True when it was made now.
    bool ShowDress(engine::GameObject* dressTemplate);
    void BuildButtons(int tab);
    void Highlight(int k);
    std::vector<engine::Ref<engine::Button>>& TabButtons(int tab);
    ShopsInventory::Shop* CurrentShop();

    std::shared_ptr<ShopsInventory> _shopsInventory;
    std::vector<ShopsInventory::Shop>* _shops = nullptr;
    int _currentShopTypeIndex = 0;
};

} // namespace game
