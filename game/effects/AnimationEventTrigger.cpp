/*
 * Lets an animation fire one of a list of bound events by index, or ask SharedUI to switch the
 * scene. Both methods log an error and return when they cannot act.
 */
#include "game/effects/AnimationEventTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/serialize/Reflect.h"
#include "game/frontend/SharedUI.h"

namespace game {

void AnimationEventTrigger::Reflect(engine::TypeBuilder<AnimationEventTrigger>& t) {
    t.Field("animationEvents", &AnimationEventTrigger::animationEvents)
        .Method("InvokeAnimationEvent", &AnimationEventTrigger::InvokeAnimationEvent)
        .Method("SwitchScene", &AnimationEventTrigger::SwitchScene);
}

// Handlers are not guarded: a failing one ends the invocation.
void AnimationEventTrigger::InvokeAnimationEvent(int eventIndex) {
    // Indices start at 0: with three events, 0 to 2 are valid, and an empty list accepts none.
    if (eventIndex < 0 || size_t(eventIndex) >= animationEvents.size()) {
        engine::Log::Error("AnimationEventTrigger: {} has no animation event {} (it has {})", GetName(),
                           eventIndex, animationEvents.size());
        return;
    }
    animationEvents[size_t(eventIndex)].Invoke();
}

void AnimationEventTrigger::SwitchScene() {
    SharedUI* ui = SharedUI::Instance.Get();
    if (!ui) {
        engine::Log::Error("AnimationEventTrigger: on {}, no SharedUI to switch the scene", GetName());
        return;
    }
    // Only the scene with build index 0 names its successor here, and it must do so before
    // SwitchScene; other scenes keep the next index already set in SharedUI.
    if (engine::SceneManager::GetActiveScene().BuildIndex() == 0)
        ui->SetNextSceneIndex(1);
    ui->SwitchScene();
}

} // namespace game
