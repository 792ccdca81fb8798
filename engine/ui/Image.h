#pragma once

#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

// A picture (or a plain colour when it has none) in its rect. A filled image
// shows only fillAmount of it: horizontally (origin 0 left, 1 right),
// vertically (0 bottom, 1 top) or as a radial sweep (origin 0 bottom, 1
// right, 2 top, 3 left).
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Image() : Graphic(Kind::Image) {}

    Type imageType = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // The renderer's loaded picture for the sprite, null until it loads it;
    // a picture made at run time (a download) can be placed here directly.
    std::shared_ptr<void> picture;

    // A content path of a picture; empty for a plain colour.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string contentPath);

    // Always within 0..1.
    float FillAmount() const;
    void SetFillAmount(float amount);

    static void Reflect(TypeBuilder<Image>& t);

private:
    std::string _sprite;
    float _fillAmount = 1.0f;
};

} // namespace engine
