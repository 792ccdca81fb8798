#pragma once

namespace game {

// What a FollowAI walks to: the current player, or its waypoints in order.
enum class FollowingType { Player = 0, Waypoints = 1 };

} // namespace game
