#pragma once

namespace game {

// What the context action button offers; indexes Controls::actionBtnSprites.
enum class ActionType { PickUp = 0, Talk = 1, Bandage = 2, Sit = 3 };

} // namespace game
