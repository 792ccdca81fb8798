#pragma once

#include "game/economy/Product.h"

#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The in-level store's catalogue: the food products, in slot order.
struct GamePlayStoreInventory {
    std::vector<Product> foodsList;

    static void Reflect(engine::TypeBuilder<GamePlayStoreInventory>& t);
};

} // namespace game
