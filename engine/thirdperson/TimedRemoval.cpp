/*
 * Schedules the removal of its object on enable and cancels it on disable, so enabling again
 * starts the full wait afresh.
 */
#include "engine/thirdperson/TimedRemoval.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void TimedRemoval::Reflect(TypeBuilder<TimedRemoval>& t) {
    t.Field("seconds", &TimedRemoval::seconds).Field("mode", &TimedRemoval::mode);
}

void TimedRemoval::OnEnable() {
    // Negated so that NaN, which fails every comparison, lands here as well as negative values.
    if (!(seconds >= 0.0f)) {
        Log::Error("TimedRemoval: on '{}', seconds must not be negative; removing at once",
                   GetGameObject()->name);
        seconds = 0.0f;
    }
    Invoke(&TimedRemoval::Remove, seconds);
}

void TimedRemoval::OnDisable() {
    CancelInvoke(&TimedRemoval::Remove);
}

void TimedRemoval::Remove() {
    GameObject* go = GetGameObject();
    // A deactivated object can be enabled again later.
    if (mode == Mode::Deactivate)
        go->SetActive(false);
    else
        Destroy(go);
}

} // namespace engine
