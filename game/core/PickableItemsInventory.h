#pragma once

#include "engine/serialize/Asset.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The items a player can carry from scene to scene, by name.
struct PickableItemsInventory {
    struct PickableItem {
        std::string itemName;
        engine::Prefab itemTemplate;
        static void Reflect(engine::TypeBuilder<PickableItem>& t);
    };

    std::vector<PickableItem> pickableItems;
    static void Reflect(engine::TypeBuilder<PickableItemsInventory>& t);
};

} // namespace game
