#pragma once

#include "engine/serialize/Reflect.h"

#include <string>

namespace engine {

// One attack of a fighter: the animator trigger that plays it and the damage
// its hit does. When its hit volumes are live is up to the animation: the
// played state's events call HitStart, HitEnd and AttackEnd on the fighter.
struct MeleeAttack {
    std::string trigger;
    float damage = 10.0f;

    static void Reflect(TypeBuilder<MeleeAttack>& t) {
        t.Field("trigger", &MeleeAttack::trigger).Field("damage", &MeleeAttack::damage);
    }
};

} // namespace engine
