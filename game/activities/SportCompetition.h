#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serialize/Reflect.h"

namespace game {

// Marks the object that holds a sports competition; it has no data and no
// behaviour of its own.
class SportCompetition : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<SportCompetition>&) {}
};

} // namespace game
