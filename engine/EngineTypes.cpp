#include "engine/EngineTypes.h"

namespace engine {

// One line per module; each module registers its own types in its own file.
void RegisterEngineTypes() {
    static bool done = false;
    if (done)
        return;
    done = true;
}

} // namespace engine
