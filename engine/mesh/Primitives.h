#pragma once

#include "engine/mesh/MeshData.h"

#include <cstddef>

namespace engine {

// The built-in shapes, made in code, in object space with Y up:
// a unit cube; a sphere of diameter 1; a capsule and a cylinder of diameter 1
// and height 2 along Y; a 10x10 plane on XZ facing up; a unit quad on XY
// facing -Z (towards a camera that looks along +Z); an arrow 1 high and 1
// across pointing down -Y (a cone head under a round shaft), the marker over
// a place to go.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Arrow };

class Primitives {
public:
    static constexpr size_t kTypeCount = size_t(PrimitiveType::Arrow) + 1;
    // Round shapes come in coarser versions for far views: each level of
    // detail halves the segments around and the rings (32 x 16 at level 0).
    static constexpr int kDetailLevels = 3;

    static MeshData Make(PrimitiveType type, int detail = 0);
    // The same mesh made once and kept.
    static const MeshData& Get(PrimitiveType type, int detail = 0);
};

} // namespace engine
