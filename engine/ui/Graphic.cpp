/*
 * Supplies what drawable elements share: a colour multiplied per channel by the state tint, and a
 * RectTransform that Awake adds when the object has none.
 */
#include "engine/ui/Graphic.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color Graphic::DrawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::Awake() {
    RectTransform::Require(*GetGameObject());
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

} // namespace engine
