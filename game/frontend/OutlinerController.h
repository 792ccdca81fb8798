#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Draws a character's outline in one of two styles: the player's (black,
// 0.25 wide) or another character's (black front edge 0.2 wide).
class OutlinerController : public engine::Behaviour {
public:
    bool isPlayer = false;

    // Adds the outline if the object has none and outlines every renderer
    // of the object and its children, including ones added since.
    void SetOutline();

    static void Reflect(engine::TypeBuilder<OutlinerController>& t);
};

} // namespace game
