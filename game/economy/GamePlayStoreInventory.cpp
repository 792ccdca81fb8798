/*
 * Registers the food catalogue by field name, so that the engine's type builder knows it.
 */
#include "game/economy/GamePlayStoreInventory.h"

#include "engine/serialize/Reflect.h"

namespace game {

void GamePlayStoreInventory::Reflect(engine::TypeBuilder<GamePlayStoreInventory>& t) {
    t.Field("foodsList", &GamePlayStoreInventory::foodsList);
}

} // namespace game
