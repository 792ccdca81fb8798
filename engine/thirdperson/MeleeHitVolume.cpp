/*
 * Carries a strike sphere's center from its object's space into the world; the radius is not
 * scaled here.
 */
#include "engine/thirdperson/MeleeHitVolume.h"

#include "engine/serialize/Reflect.h"

namespace engine {

void MeleeHitVolume::Reflect(TypeBuilder<MeleeHitVolume>& t) {
    t.Field("radius", &MeleeHitVolume::radius).Field("center", &MeleeHitVolume::center);
}

glm::vec3 MeleeHitVolume::WorldCenter() const {
    return GetTransform().TransformPoint(center);
}

} // namespace engine
