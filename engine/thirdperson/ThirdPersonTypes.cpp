#include "engine/thirdperson/ThirdPersonTypes.h"

#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/ActionTrigger.h"
#include "engine/thirdperson/ThirdPersonCamera.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "engine/thirdperson/TimedRemoval.h"

namespace engine {

void RegisterThirdPersonTypes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    using M = TimedRemoval::Mode;
    EnumNames::Register<M>({{"Destroy", M::Destroy}, {"Deactivate", M::Deactivate}});
    RegisterComponent<ActionTrigger, Behaviour>("ActionTrigger");
    RegisterComponent<ThirdPersonCamera, Behaviour>("ThirdPersonCamera");
    RegisterComponent<ThirdPersonController, Behaviour>("ThirdPersonController");
    RegisterComponent<TimedRemoval, Behaviour>("TimedRemoval");
}

} // namespace engine
