#pragma once

namespace engine {

// Registers the render components (MeshRenderer, Camera, Light) and the
// primitive names. Idempotent.
void RegisterRenderTypes();

} // namespace engine
