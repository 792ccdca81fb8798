#include "engine/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/SequenceTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/thirdperson/ThirdPersonTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// One line per module; each module registers its own types in its own file.
void RegisterEngineTypes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterAnimationTypes();
    RegisterAudioTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterSequenceTypes();
    RegisterThirdPersonTypes();
    RegisterTweenTypes();
    RegisterUiTypes();
    // Flat colliders on UI elements overlap where the elements are drawn.
    Collider2D::SetPlacement([](const GameObject& go) -> std::optional<glm::vec2> {
        const auto* rect = go.GetComponent<RectTransform>();
        if (!rect)
            return std::nullopt;
        const UiRect r = rect->GetWorldRect();
        return glm::vec2(r.x + r.width / 2, r.y + r.height / 2);
    });
}

} // namespace engine
