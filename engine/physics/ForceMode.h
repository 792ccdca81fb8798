#pragma once

namespace engine {

// How AddForce and AddTorque read their vector: a force (N, over the next
// step, scaled by mass), an acceleration (m/s², over the next step), an
// impulse (N·s, now) or a velocity change (m/s, now).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

} // namespace engine
