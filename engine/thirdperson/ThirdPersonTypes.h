#pragma once

namespace engine {

// Registers the third-person controller, camera and timed removal. Idempotent.
void RegisterThirdPersonTypes();

} // namespace engine
