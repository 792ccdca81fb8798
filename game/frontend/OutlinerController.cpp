/*
 * Gives the object a black outline, reusing an Outline component it already has, so SetOutline can
 * be called again after each change of look.
 */
#include "game/frontend/OutlinerController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Outline.h"
#include "engine/serialize/Reflect.h"

namespace game {

void OutlinerController::SetOutline() {
    engine::GameObject* object = GetGameObject();
    auto* outline = object->GetComponent<engine::Outline>();
    if (!outline)
        outline = object->AddComponent<engine::Outline>();
    outline->outlineColor = engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    outline->dilateShift = isPlayer ? 0.25f : 0.2f;
    outline->blurShift = 0.0f;
    // PlayerCustomization::ApplyProp counts on this to bring a newly made hair into the outline.
    outline->RegisterRenderers();
}

void OutlinerController::Reflect(engine::TypeBuilder<OutlinerController>& t) {
    t.Field("isPlayer", &OutlinerController::isPlayer).Method("SetOutline", &OutlinerController::SetOutline);
}

} // namespace game
