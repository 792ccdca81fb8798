#pragma once

namespace game {

// What a ball match is played with; also picks the ball's look.
enum class BallType { SoccerBall = 0, BasketBall = 1 };

} // namespace game
