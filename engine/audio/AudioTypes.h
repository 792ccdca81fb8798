#pragma once

namespace engine {

// Registers AudioSource and AudioListener with the type registry.
void RegisterAudioTypes();

} // namespace engine
