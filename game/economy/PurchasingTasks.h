#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "game/economy/StoreType.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// A level's shopping list and its events, on the level object. The level's
// own events open and close the in-level store.
class PurchasingTasks : public engine::Behaviour {
public:
    struct PurchasingEntity {
        StoreType storeType = StoreType::FoodStore;
        std::string itemName;
        bool isPurchased = false;
        engine::BoundEvent onItemPurchase;

        static void Reflect(engine::TypeBuilder<PurchasingEntity>& t);
    };

    std::vector<PurchasingEntity> tasks;
    engine::BoundEvent onPurchasingTasksCompletion;

    void OpenGamePlayStore();
    // Back to the HUD after 1 second of game time.
    void CloseGamePlayStore();
    void DelayToCloseGamePlayStore();

    static void Reflect(engine::TypeBuilder<PurchasingTasks>& t);
};

} // namespace game
