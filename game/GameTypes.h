#pragma once

namespace game {

// Registers every game component and data type with the type registry (and
// the engine's first). Call once at start-up, before loading content.
void RegisterGameTypes();

} // namespace game
