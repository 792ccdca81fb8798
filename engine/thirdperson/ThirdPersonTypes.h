#pragma once

namespace engine {

// Registers the third-person controller, camera, action trigger and timed
// removal. Idempotent.
void RegisterThirdPersonTypes();

} // namespace engine
