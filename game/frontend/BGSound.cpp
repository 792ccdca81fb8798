#include "game/frontend/BGSound.h"

#include "engine/serialize/Reflect.h"
#include "game/frontend/SoundController.h"

namespace game {

void BGSound::Reflect(engine::TypeBuilder<BGSound>& t) {
    t.Field("muteBackgroundMusic", &BGSound::muteBackgroundMusic);
}

void BGSound::Start() {
    StartRoutine(StartMusic());
}

engine::Routine BGSound::StartMusic() {
    _clubMusicAudioSource = GetComponent<engine::AudioSource>();
    co_await engine::WaitForSeconds{0.5f};
    if (muteBackgroundMusic && SoundController::Instance)
        SoundController::Instance->MuteBackgroundMusic();
    if (SoundController::IsSoundOn() && _clubMusicAudioSource)
        _clubMusicAudioSource->Play();
}

} // namespace game
