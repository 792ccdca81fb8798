#include "game/economy/GamePlayStoreInventory.h"

namespace game {

void GamePlayStoreInventory::Reflect(engine::TypeBuilder<GamePlayStoreInventory>& t) {
    t.Field("foodsList", &GamePlayStoreInventory::foodsList);
}

} // namespace game
