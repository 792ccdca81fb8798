#pragma once

#include "engine/core/GameObject.h"
#include "engine/serialize/Asset.h"
#include "game/frontend/ShopType.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The character screen's catalogue: per tab, its item-button template, its
// tab pictures, and one icon and one template per item. Dress i is
// character number i everywhere; hair i is hair number i.
struct ShopsInventory {
    struct Shop {
        ShopType shopType = ShopType::None;
        std::string unselectedSprite;
        std::string selectedSprite;
        std::vector<std::string> sprite;
        std::vector<engine::Prefab> templates;
        static void Reflect(engine::TypeBuilder<Shop>& t);
    };

    std::vector<engine::Prefab> itemButtonTemplates;
    std::vector<Shop> shop;

    std::vector<Shop>& GetShop() { return shop; }
    // Entry index of itemButtonTemplates, or null.
    engine::GameObject* GetElementTemplate(int index) const;
    // Template index of tab tab, or null.
    engine::GameObject* GetTemplate(int tab, int index) const;
    // How many templates tab tab has (0 for no such tab).
    int TemplateCount(int tab) const;

    static void Reflect(engine::TypeBuilder<ShopsInventory>& t);
};

} // namespace game
