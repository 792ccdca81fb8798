#pragma once

namespace engine {

// Registers the UI components and their enumerations. Idempotent.
void RegisterUiTypes();

} // namespace engine
