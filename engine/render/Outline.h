#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class MeshRenderer;
template <class T>
class TypeBuilder;

// Outlines a set of renderers on the scene pass's outline: a solid edge
// dilateShift wide (1 is pixelsPerShift pixels). The pass draws hard edges,
// so blurShift is kept for the look it asks for and not drawn.
class Outline final : public Behaviour {
public:
    static constexpr float pixelsPerShift = 16.0f;

    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float dilateShift = 0.25f;
    float blurShift = 0.0f;
    std::vector<Ref<MeshRenderer>> renderers;

    // Takes every renderer of the object and its children, shown or hidden.
    void RegisterRenderers();
    // Puts the current colour and width on the registered renderers.
    void Apply();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Outline>& t);

private:
    void SetOutlined(bool on);
};

} // namespace engine
