#pragma once

#include "engine/serialize/Reflect.h"
#include "game/economy/Product.h"

#include <vector>

namespace game {

// The in-level store's catalogue: the food products, in slot order.
struct GamePlayStoreInventory {
    std::vector<Product> foodsList;

    static void Reflect(engine::TypeBuilder<GamePlayStoreInventory>& t);
};

} // namespace game
