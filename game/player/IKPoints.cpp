/*
 * Registers the five target references of an IKPoints by name, which lets PlayerController
 * register its whole ikPoints member as one field.
 */
#include "game/player/IKPoints.h"

#include "engine/serialize/Reflect.h"

namespace game {

void IKPoints::Reflect(engine::TypeBuilder<IKPoints>& t) {
    t.Field("lookAtObject", &IKPoints::lookAtObject)
        .Field("rightHandObj", &IKPoints::rightHandObj)
        .Field("leftHandObj", &IKPoints::leftHandObj)
        .Field("rightElbowObj", &IKPoints::rightElbowObj)
        .Field("leftElbowObj", &IKPoints::leftElbowObj);
}

} // namespace game
