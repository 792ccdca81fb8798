#include "game/player/vPickupItem.h"

namespace game {

void vPickupItem::Reflect(engine::TypeBuilder<vPickupItem>& t) {
    t.Field("itemName", &vPickupItem::itemName);
}

} // namespace game
