#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// A scene's own music (a dance floor's club track): silences the game-wide
// music half a second after it starts and plays its own source.
class BGSound : public engine::Behaviour {
public:
    bool muteBackgroundMusic = true;

    void Start() override;

    static void Reflect(engine::TypeBuilder<BGSound>& t);

private:
    engine::Routine StartMusic();

    engine::Ref<engine::AudioSource> _clubMusicAudioSource;
};

} // namespace game
