#pragma once

namespace engine {

// Registers the sequence asset, the director and the track kinds. Idempotent.
void RegisterSequenceTypes();

} // namespace engine
