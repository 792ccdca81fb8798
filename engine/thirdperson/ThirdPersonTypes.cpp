/*
 * Tells the type registry about the third-person and melee components, the MeleeDifficulty data
 * type and the names of the removal modes. One function does it all, and a static flag makes
 * repeated calls return at once.
 */
#include "engine/thirdperson/ThirdPersonTypes.h"

#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/ActionTrigger.h"
#include "engine/thirdperson/MeleeBout.h"
#include "engine/thirdperson/MeleeDifficulty.h"
#include "engine/thirdperson/MeleeFighter.h"
#include "engine/thirdperson/MeleeHealthBar.h"
#include "engine/thirdperson/MeleeHitVolume.h"
#include "engine/thirdperson/MeleeOpponent.h"
#include "engine/thirdperson/MeleePlayerInput.h"
#include "engine/thirdperson/ThirdPersonCamera.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "engine/thirdperson/TimedRemoval.h"

namespace engine {

void RegisterThirdPersonTypes() {
    static bool done = false;
    if (done)
        return;
    // Holds for the whole process, not for one world.
    done = true;
    using M = TimedRemoval::Mode;
    // TimedRemoval exposes its mode as a reflected field; these are the texts paired with its
    // values, so a new mode needs an entry here.
    EnumNames::Register<M>({{"Destroy", M::Destroy}, {"Deactivate", M::Deactivate}});
    RegisterComponent<ActionTrigger, Behaviour>("ActionTrigger");
    RegisterComponent<MeleeBout, Behaviour>("MeleeBout");
    RegisterComponent<MeleeFighter, Behaviour>("MeleeFighter");
    RegisterComponent<MeleeHealthBar, Behaviour>("MeleeHealthBar");
    RegisterComponent<MeleeHitVolume, Behaviour>("MeleeHitVolume");
    RegisterComponent<MeleeOpponent, Behaviour>("MeleeOpponent");
    RegisterComponent<MeleePlayerInput, Behaviour>("MeleePlayerInput");
    // Registered as data, without a Behaviour base, unlike its neighbours.
    RegisterData<MeleeDifficulty>("MeleeDifficulty");
    RegisterComponent<ThirdPersonCamera, Behaviour>("ThirdPersonCamera");
    RegisterComponent<ThirdPersonController, Behaviour>("ThirdPersonController");
    RegisterComponent<TimedRemoval, Behaviour>("TimedRemoval");
}

} // namespace engine
