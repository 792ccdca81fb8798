/*
 * Registers the inventory's item list, and the name and template of each item, so the engine's
 * reflection can fill them by field name.
 */
#include "game/core/PickableItemsInventory.h"

#include "engine/serialize/Reflect.h"

namespace game {

void PickableItemsInventory::PickableItem::Reflect(engine::TypeBuilder<PickableItem>& t) {
    t.Field("itemName", &PickableItem::itemName).Field("itemTemplate", &PickableItem::itemTemplate);
}

void PickableItemsInventory::Reflect(engine::TypeBuilder<PickableItemsInventory>& t) {
    t.Field("pickableItems", &PickableItemsInventory::pickableItems);
}

} // namespace game
