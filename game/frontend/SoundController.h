#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The game-wide player: music on one source, interface and event sounds on
// the other. Silent while the saved "Sound" flag is off.
class SoundController : public engine::Behaviour {
public:
    static inline engine::Ref<SoundController> Instance;

    engine::AudioClipRef btnClickSound;
    engine::AudioClipRef gameCompleteSound;
    engine::AudioClipRef gameOverSound;
    engine::AudioClipRef pickUpSound;
    engine::AudioClipRef buySound;
    engine::AudioClipRef applauseSound;
    engine::AudioClipRef mainMenuBackgroundMusic;
    engine::AudioClipRef gamePlayBackgroundMusic;
    engine::Ref<engine::AudioSource> soundAudioSource;
    engine::Ref<engine::AudioSource> bgAudioSource;

    void Awake() override;
    void Start() override;

    // The saved switch for all music and effects; on when never written.
    static bool IsSoundOn();

    void PlayMainMenuBackgroundMusic();
    void PlayGamePlayBackgroundMusic();
    void MuteBackgroundMusic();
    void MuteSound();
    void PlayBtnClickSound();
    // A button's click, by the running sound controller if there is one.
    static void PlayClick();
    void PlayGameCompleteSound();
    void PlayGameOverSound();
    void PlayPickUpSound();
    void PlayBuySound();
    void PlayApplauseSound();

    static void Reflect(engine::TypeBuilder<SoundController>& t);

private:
    void PlayMusic(const engine::AudioClipRef& track, float volume);
    void PlayEffect(const engine::AudioClipRef& effect);
};

} // namespace game
