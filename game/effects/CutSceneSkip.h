#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The Skip button of the cut-scenes: shown while a skippable cut-scene plays
// (hidden while it is paused), it ends every playing cut-scene at once, as a
// full play would end it, so the level goes on as after a full play. Escape
// and a controller's B skip too, also while a fade still covers the button.
class CutSceneSkip : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> skipButton;

    void Update() override;
    // The Skip button's click.
    void Skip();

    // A skippable cut-scene is playing now (not paused).
    static bool Playing();

    static void Reflect(engine::TypeBuilder<CutSceneSkip>& t);
};

} // namespace game
