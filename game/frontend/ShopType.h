#pragma once

namespace game {

// The tabs of the character screen.
enum class ShopType { None = 0, Dresses = 1, Hairs = 2 };

} // namespace game
