#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace engine {

template <class T>
class TypeBuilder;

// An open sky over the scene: wherever no mesh is drawn the camera sees a
// gradient from the horizon up to the zenith (and down to the ground colour
// below the horizon) instead of its clear colour. The latest enabled sky of
// the world is the one drawn.
class Sky final : public Behaviour {
public:
    Color zenithColor{0.25f, 0.47f, 0.85f, 1.0f};
    Color horizonColor{0.78f, 0.88f, 0.97f, 1.0f};
    Color groundColor{0.55f, 0.6f, 0.55f, 1.0f};

    // The sky drawn in the current world, or null.
    static Sky* Current();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Sky>& t);
};

} // namespace engine
