#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/economy/Product.h"
#include "game/economy/StoreType.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class PurchasingTasks;
struct GamePlayStoreInventory;

// The in-level store panel: fills its slots from the catalogue and its
// shopping-list rows from the level's list, sells a product for coins, and
// ticks every line of the list that names it.
class GamePlayStore : public engine::Behaviour {
public:
    // Each slot has a Button; its first child holds "NameText", "PriceText" and "ItemIcon".
    std::vector<engine::Ref<engine::GameObject>> items;
    // Each row has "ItemName" (a Text) and "Check" (hidden until bought).
    std::vector<engine::Ref<engine::GameObject>> listItems;

    void Start() override;

    void BuyItem(const std::string& name);
    void SetStoreData();
    void SetListData();
    void BuyCallBack(const std::string& name, const std::vector<Product>& list);
    void SetTaskStatus(const std::string& boughtItemName);
    bool AreAllTasksCompleted() const;

    StoreType CurrentStoreType() const { return _currentStoreType; }

    static void Reflect(engine::TypeBuilder<GamePlayStore>& t);

private:
    const GamePlayStoreInventory* _gamePlayStoreInventory = nullptr;
    engine::Ref<PurchasingTasks> _purchasingTasks;
    StoreType _currentStoreType = StoreType::FoodStore;
};

} // namespace game
