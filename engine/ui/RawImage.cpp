/*
 * Registers no fields, so the run-time picture stays out of reflection.
 */
#include "engine/ui/RawImage.h"

#include "engine/serialize/Reflect.h"

namespace engine {

void RawImage::Reflect(TypeBuilder<RawImage>&) {}

} // namespace engine
