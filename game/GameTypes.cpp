#include "game/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GameManager.h"
#include "game/core/MissionObjectives.h"
#include "game/core/PickableItemsInventory.h"

namespace game {

// Each type's fields and methods are in its own file (its static Reflect);
// this is only the list. Keep it grouped by folder.
void RegisterGameTypes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    engine::RegisterEngineTypes();
    using engine::RegisterComponent;
    using engine::RegisterData;

    // core
    RegisterData<MissionObjectives>("MissionObjectives");
    RegisterData<PickableItemsInventory>("PickableItemsInventory");
    RegisterComponent<GameManager, engine::Behaviour>("GameManager");
}

} // namespace game
