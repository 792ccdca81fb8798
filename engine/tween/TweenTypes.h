#pragma once

namespace engine {

// Registers TweenAnimation with the type registry, so objects carrying one
// can be copied.
void RegisterTweenTypes();

} // namespace engine
