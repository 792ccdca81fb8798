#pragma once

namespace game {

// Which store a panel is, and which store sells a shopping-list line.
enum class StoreType { FoodStore = 0, GiftStore = 1 };

} // namespace game
