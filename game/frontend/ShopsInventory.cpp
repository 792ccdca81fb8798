/*
 * Looks up shop templates by tab and item number, turning an index out of range into null or 0 so
 * that callers can probe without checking sizes first.
 */
#include "game/frontend/ShopsInventory.h"

#include "engine/serialize/Reflect.h"

namespace game {

engine::GameObject* ShopsInventory::GetElementTemplate(int index) const {
    // The sign is tested before the cast, since -1 as size_t would be a huge number.
    if (index < 0 || size_t(index) >= itemButtonTemplates.size())
        return nullptr;
    return itemButtonTemplates[size_t(index)].Get();
}

engine::GameObject* ShopsInventory::GetTemplate(int tab, int index) const {
    // The tab is checked before its templates are read; the order of these tests matters.
    if (tab < 0 || size_t(tab) >= shop.size() || index < 0 ||
        size_t(index) >= shop[size_t(tab)].templates.size())
        return nullptr;
    return shop[size_t(tab)].templates[size_t(index)].Get();
}

int ShopsInventory::TemplateCount(int tab) const {
    // Valid item numbers run from 0 to this count minus 1.
    return tab < 0 || size_t(tab) >= shop.size() ? 0 : int(shop[size_t(tab)].templates.size());
}

void ShopsInventory::Shop::Reflect(engine::TypeBuilder<Shop>& t) {
    t.Field("shopType", &Shop::shopType)
        .Field("unselectedSprite", &Shop::unselectedSprite)
        .Field("selectedSprite", &Shop::selectedSprite)
        .Field("sprite", &Shop::sprite)
        .Field("templates", &Shop::templates);
}

void ShopsInventory::Reflect(engine::TypeBuilder<ShopsInventory>& t) {
    t.Field("itemButtonTemplates", &ShopsInventory::itemButtonTemplates).Field("shop", &ShopsInventory::shop);
}

} // namespace game
