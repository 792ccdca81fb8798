/*
 * Passes one colour and width to a list of mesh renderers and switches their outlines on and off.
 * RegisterRenderers fills the list, Apply writes the settings, and OnEnable and OnDisable flip the
 * flag on the renderers. The values are copied, so a changed field shows only after the next
 * Apply.
 */
#include "engine/render/Outline.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void Outline::RegisterRenderers() {
    renderers.clear();
    for (MeshRenderer* r : GetGameObject()->GetComponentsInChildren<MeshRenderer>(true))
        renderers.emplace_back(r);
    // While disabled or inactive only the list is refilled; OnEnable applies it later.
    if (IsEnabled() && GetGameObject()->ActiveInHierarchy())
        Apply();
}

void Outline::Apply() {
    for (const Ref<MeshRenderer>& r : renderers)
        if (MeshRenderer* renderer = r.Get()) {
            renderer->outlineColor = outlineColor;
            // The default 0.25 * 16 gives 4 pixels.
            renderer->outlineWidth = dilateShift * pixelsPerShift;
        }
    SetOutlined(true);
}

void Outline::OnEnable() {
    Apply();
}

void Outline::OnDisable() {
    SetOutlined(false);
}

void Outline::SetOutlined(bool on) {
    for (const Ref<MeshRenderer>& r : renderers)
        if (MeshRenderer* renderer = r.Get())
            renderer->SetOutlined(on);
}

void Outline::Reflect(TypeBuilder<Outline>& t) {
    t.Field("outlineColor", &Outline::outlineColor)
        .Field("dilateShift", &Outline::dilateShift)
        .Field("blurShift", &Outline::blurShift)
        .Field("renderers", &Outline::renderers)
        .Method("RegisterRenderers", &Outline::RegisterRenderers)
        .Method("Apply", &Outline::Apply);
}

} // namespace engine
