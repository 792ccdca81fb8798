#include "game/effects/CutSceneSkip.h"

#include "engine/animation/SequenceDirector.h"
#include "engine/animation/SequenceSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/serialize/Reflect.h"

#include <vector>

namespace game {

void CutSceneSkip::Reflect(engine::TypeBuilder<CutSceneSkip>& t) {
    t.Field("skipButton", &CutSceneSkip::skipButton).Method("Skip", &CutSceneSkip::Skip);
}

bool CutSceneSkip::Playing() {
    return !engine::World::Current().Service<engine::SequenceSystem>().CutScenes(false).empty();
}

void CutSceneSkip::Update() {
    const bool playing = Playing();
    // Escape and B skip even while the screen's fader still covers the button.
    if (playing && engine::Input::GetButtonDown("Cancel")) {
        engine::Input::Consume("Cancel");
        Skip();
        return;
    }
    if (skipButton && skipButton->ActiveSelf() != playing)
        skipButton->SetActive(playing);
}

void CutSceneSkip::Skip() {
    // A skipped cut-scene's reactions may end another one.
    std::vector<engine::Ref<engine::SequenceDirector>> playing;
    for (engine::SequenceDirector* d :
         engine::World::Current().Service<engine::SequenceSystem>().CutScenes(false))
        playing.emplace_back(d);
    for (const engine::Ref<engine::SequenceDirector>& ref : playing) {
        engine::SequenceDirector* director = ref.Get();
        if (!director || !director->IsPlaying())
            continue;
        engine::Log::Info("CutSceneSkip: the cut-scene on {} is skipped at {:.2f} s", director->GetName(),
                          director->Time());
        director->Skip();
    }
    if (skipButton)
        skipButton->SetActive(false);
}

} // namespace game
