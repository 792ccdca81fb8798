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

    static void Reflect(TypeBuilder<Material>& t);
};

} // namespace engine
