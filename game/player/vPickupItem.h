#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serialize/Reflect.h"

#include <string>

namespace game {

// An object the player can take into a hand, remembered by its catalogue
// name. Only the name is here so far: the pick-up behaviour itself (action
// point, attach to the hand, curve flight) is still to come.
class vPickupItem : public engine::Behaviour {
public:
    std::string itemName;

    static void Reflect(engine::TypeBuilder<vPickupItem>& t);
};

} // namespace game
