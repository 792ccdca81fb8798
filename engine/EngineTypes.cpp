#include "engine/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/SequenceTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/thirdperson/ThirdPersonTypes.h"
#include "engine/tween/TweenTypes.h"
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
}

} // namespace engine
