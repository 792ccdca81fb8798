#pragma once

#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

// A picture made at run time (a camera's view, a kept photo), drawn in its
// rect as it is, tinted by its colour; a plain colour until it has one.
class RawImage : public Graphic {
public:
    RawImage() : Graphic(Kind::RawImage) {}

    // The renderer's picture type; set by whoever makes the picture.
    std::shared_ptr<void> picture;

    static void Reflect(TypeBuilder<RawImage>& t);
};

} // namespace engine
