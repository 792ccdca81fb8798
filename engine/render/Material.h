#pragma once

#include "engine/core/Color.h"

#include <memory>
#include <string>

namespace engine {

class Texture;
template <class T>
class TypeBuilder;

// How a mesh looks: a colour, multiplied by a picture when it has one.
struct Material {
    Color color = Color::White();
    // A content path of a picture (PNG), loaded by the renderer; empty for none.
    std::string texture;
    // A picture made at run time; drawn instead of the texture path when set.
    std::shared_ptr<Texture> picture;
    // Metres of surface one copy of the picture covers, repeated across each
    // face at the object's scale; 0 stretches it once over the mesh's own
    // texture coordinates.
    float tileSize = 0.0f;

    static void Reflect(TypeBuilder<Material>& t);
};

} // namespace engine
