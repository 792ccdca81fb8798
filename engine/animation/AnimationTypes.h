#pragma once

namespace engine {

// Registers the animator component, the controller asset and their
// enumerations. Idempotent.
void RegisterAnimationTypes();

} // namespace engine
