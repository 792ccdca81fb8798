#pragma once

namespace engine {

// Registers every engine component and data type with the type registry.
// Call once at start-up, before loading content. Idempotent.
void RegisterEngineTypes();

} // namespace engine
