/*
 * Lists the material's reflected fields; the run-time picture is not among them.
 */
#include "engine/render/Material.h"

#include "engine/image/Texture.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color)
        .Field("texture", &Material::texture)
        .Field("tileSize", &Material::tileSize);
}

} // namespace engine
