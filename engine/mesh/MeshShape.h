#pragma once

#include "engine/core/Behaviour.h"
#include "engine/mesh/Primitives.h"

namespace engine {

// A component that shows one of the built-in meshes: the renderer draws it,
// and a mesh collider on the same object takes its shape from it.
class MeshShape : public Behaviour {
public:
    PrimitiveType mesh = PrimitiveType::Cube;
};

} // namespace engine
