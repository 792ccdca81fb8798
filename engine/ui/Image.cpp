/*
 * Keeps an image's sprite path in step with its loaded picture and its fill amount within range.
 */
#include "engine/ui/Image.h"

#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetSprite(std::string contentPath) {
    // Setting the same path again keeps the loaded picture.
    if (contentPath == _sprite)
        return;
    _sprite = std::move(contentPath);
    // Dropped because it belongs to the old path; null marks the new sprite as not loaded.
    picture.reset();
}

float Image::FillAmount() const {
    // Content writes the field directly, so the read clamps as well.
    return std::isnan(_fillAmount) ? 0.0f : std::clamp(_fillAmount, 0.0f, 1.0f);
}

void Image::SetFillAmount(float amount) {
    // NaN is tested apart because its comparisons are false, so clamp would let it through.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::_sprite)
        .Field("imageType", &Image::imageType)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::_fillAmount)
        .Method("SetSprite", &Image::SetSprite)
        .Method("SetFillAmount", &Image::SetFillAmount);
}

} // namespace engine
