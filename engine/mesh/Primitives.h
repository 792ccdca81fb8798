#pragma once

#include "engine/mesh/MeshData.h"

namespace engine {

// The built-in shapes, made in code, in object space with Y up:
// a unit cube; a sphere of diameter 1; a capsule and a cylinder of diameter 1
// and height 2 along Y; a 10x10 plane on XZ facing up; a unit quad on XY
// facing -Z (towards a camera that looks along +Z).
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class Primitives {
public:
    static MeshData Make(PrimitiveType type);
    // The same mesh made once and kept.
    static const MeshData& Get(PrimitiveType type);
};

} // namespace engine
