/*
 * Plays music and short sounds through two separate sources, so that stopping or changing one
 * leaves the other alone. The public Play methods choose a clip and hand it to PlayMusic or
 * PlayEffect, except for the button click, which sets its source directly. The saved flag is read
 * at each request: switching it off blocks new sounds but does not stop one already playing, which
 * takes the Mute methods.
 */
#include "game/frontend/SoundController.h"

#include "engine/core/Scene.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GamePrefs.h"

namespace game {

void SoundController::Reflect(engine::TypeBuilder<SoundController>& t) {
    t.Field("btnClickSound", &SoundController::btnClickSound)
        .Field("gameCompleteSound", &SoundController::gameCompleteSound)
        .Field("gameOverSound", &SoundController::gameOverSound)
        .Field("pickUpSound", &SoundController::pickUpSound)
        .Field("buySound", &SoundController::buySound)
        .Field("applauseSound", &SoundController::applauseSound)
        .Field("mainMenuBackgroundMusic", &SoundController::mainMenuBackgroundMusic)
        .Field("gamePlayBackgroundMusic", &SoundController::gamePlayBackgroundMusic)
        .Field("soundAudioSource", &SoundController::soundAudioSource)
        .Field("bgAudioSource", &SoundController::bgAudioSource)
        .Method("PlayMainMenuBackgroundMusic", &SoundController::PlayMainMenuBackgroundMusic)
        .Method("PlayGamePlayBackgroundMusic", &SoundController::PlayGamePlayBackgroundMusic)
        .Method("MuteBackgroundMusic", &SoundController::MuteBackgroundMusic)
        .Method("MuteSound", &SoundController::MuteSound)
        .Method("PlayBtnClickSound", &SoundController::PlayBtnClickSound)
        .Method("PlayGameCompleteSound", &SoundController::PlayGameCompleteSound)
        .Method("PlayGameOverSound", &SoundController::PlayGameOverSound)
        .Method("PlayPickUpSound", &SoundController::PlayPickUpSound)
        .Method("PlayBuySound", &SoundController::PlayBuySound)
        .Method("PlayApplauseSound", &SoundController::PlayApplauseSound);
}

void SoundController::Awake() {
    // A controller arriving with a later scene stays inert.
    if (Instance)
        return;
    Instance = this;
    // Surviving scene loads lets the music run on from one scene to the next.
    engine::SceneManager::DontDestroyOnLoad(GetGameObject());
}

// The menu track starts once the scene's sources are awake.
void SoundController::Start() {
    // A second controller is not destroyed in Awake, so its Start still runs; this test keeps it
    // from starting music of its own.
    if (Instance.Get() == this)
        PlayMainMenuBackgroundMusic();
}

bool SoundController::IsSoundOn() {
    return GamePrefs::GetSoundControllerBool("Sound");
}

void SoundController::PlayMusic(const engine::AudioClipRef& track, float volume) {
    if (!IsSoundOn() || !bgAudioSource)
        return;
    engine::AudioSource& source = *bgAudioSource;
    // Asking for the track already set leaves the clip alone, and if it is playing, only the
    // volume changes and the music does not start over.
    if (source.clip.asset != track.asset)
        source.clip = track;
    // Set on each request, so the gameplay level of 0.6 does not carry over to the menu track,
    // which asks for 1.0.
    source.volume = volume;
    if (!source.IsPlaying())
        source.Play();
}

void SoundController::PlayMainMenuBackgroundMusic() {
    PlayMusic(mainMenuBackgroundMusic, 1.0f);
}

void SoundController::PlayGamePlayBackgroundMusic() {
    PlayMusic(gamePlayBackgroundMusic, 0.6f);
}

void SoundController::MuteBackgroundMusic() {
    if (!bgAudioSource)
        return;
    // With the clip cleared, the next PlayMusic finds a different asset and sets its track again.
    bgAudioSource->clip = {};
    bgAudioSource->Stop();
}

void SoundController::MuteSound() {
    // The clip stays set here; a later request can play again while the flag is on.
    if (soundAudioSource)
        soundAudioSource->Stop();
}

void SoundController::PlayBtnClickSound() {
    if (!IsSoundOn() || !soundAudioSource)
        return;
    // The clip is replaced without asking whether the source is busy, so a click takes over from
    // an effect in progress.
    soundAudioSource->clip = btnClickSound;
    soundAudioSource->Play();
}

void SoundController::PlayClick() {
    if (SoundController* sound = Instance.Get())
        sound->PlayBtnClickSound();
}

// While an effect is playing, a new request replays that effect from its start.
void SoundController::PlayEffect(const engine::AudioClipRef& effect) {
    if (!IsSoundOn() || !soundAudioSource)
        return;
    engine::AudioSource& source = *soundAudioSource;
    if (!source.IsPlaying())
        source.clip = effect;
    // Reached in both cases: an idle source plays the new effect, a busy one starts its present
    // clip again.
    source.Play();
}

void SoundController::PlayGameCompleteSound() {
    PlayEffect(gameCompleteSound);
}

void SoundController::PlayGameOverSound() {
    PlayEffect(gameOverSound);
}

void SoundController::PlayPickUpSound() {
    PlayEffect(pickUpSound);
}

void SoundController::PlayBuySound() {
    PlayEffect(buySound);
}

void SoundController::PlayApplauseSound() {
    PlayEffect(applauseSound);
}

} // namespace game
