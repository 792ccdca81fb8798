#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/serialize/Reflect.h"

namespace engine {
class Text;
}

namespace game {

// The verdict behind an activity's results panel: the count the panel shows
// against the count the level asks for. Enough, and onPass fires (usually the
// level's completion); too few, and the level is lost.
class ScoreCheck : public engine::Behaviour {
public:
    engine::Ref<engine::Text> scoreText; // the results panel's count
    int passMark = 0;
    engine::BoundEvent onPass;

    // The results panel's button.
    void Judge();

    static void Reflect(engine::TypeBuilder<ScoreCheck>& t);
};

} // namespace game
