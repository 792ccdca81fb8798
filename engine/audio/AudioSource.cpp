/*
 * Drives one clip voice and a list of overlapping one-shots, held here as backend voice ids. Play
 * and PlayOneShot start voices through AudioSystem::Start and, on a nonzero id, call Track so that
 * the system's per-frame pass reaches Sync. Sync drops ended voices and gives the rest the current
 * gain. A source left with no voices falls off the tracked list until it starts another.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), clip(other.clip), volume(other.volume), loop(other.loop),
      playOnAwake(other.playOnAwake), mute(other.mute) {}

AudioSource::~AudioSource() {
    Stop();
}

float AudioSource::Gain() const {
    // std::clamp would let a NaN volume through, so a volume that is not finite counts as silence.
    if (mute || !std::isfinite(volume))
        return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f) * AudioListener::Volume();
}

void AudioSource::Play() {
    // The old voice ends before the checks below, so Play without a clip or on a disabled source
    // still silences it. One-shots go on.
    if (_voice)
        Audio::Backend().Stop(_voice);
    _voice = 0;
    _voiceClip.reset();
    if (!clip.asset)
        return;
    if (!IsActiveAndEnabled()) {
        Log::Info("AudioSource: {} cannot play while disabled", GetName());
        return;
    }
    AudioSystem& system = AudioSystem::Current();
    _voice = system.Start(clip.asset, Gain(), loop);
    if (_voice) {
        _voiceClip = clip.asset;
        system.Track(*this);
    }
}

void AudioSource::Stop() {
    AudioBackend& backend = Audio::Backend();
    if (_voice)
        backend.Stop(_voice);
    for (const OneShot& s : _oneShots)
        backend.Stop(s.voice);
    _voice = 0;
    _voiceClip.reset();
    _oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    AudioBackend& backend = Audio::Backend();
    // A clip swapped since Play counts as stopped at once, though its voice may sound until the
    // next Sync.
    if (_voice && ClipIsCurrent() && backend.IsPlaying(_voice))
        return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(),
                       [&](const OneShot& s) { return backend.IsPlaying(s.voice); });
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    PlayOneShot(oneShot.asset, volumeScale);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot)
        return;
    if (!IsActiveAndEnabled()) {
        Log::Info("AudioSource: {} cannot play while disabled", GetName());
        return;
    }
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    AudioSystem& system = AudioSystem::Current();
    if (uint32_t voice = system.Start(oneShot, std::min(Gain() * scale, 1.0f), false)) {
        // The scale is kept rather than the product, so that Sync can follow volume changes. At
        // master volume 1, volume 0.5 with scale 3 gives 1.5, capped to 1; lowering the volume to
        // 0.2 then gives 0.6.
        _oneShots.push_back({voice, scale});
        system.Track(*this);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Sync() {
    AudioBackend& backend = Audio::Backend();
    // _voiceClip still owns the clip that was started, so a new clip cannot share its address and
    // pass for it.
    if (_voice && (!ClipIsCurrent() || !backend.IsPlaying(_voice))) {
        backend.Stop(_voice);
        _voice = 0;
        _voiceClip.reset();
    }
    std::erase_if(_oneShots, [&](const OneShot& s) { return !backend.IsPlaying(s.voice); });
    float gain = Gain();
    if (_voice)
        backend.SetGain(_voice, gain);
    for (const OneShot& s : _oneShots)
        backend.SetGain(s.voice, std::min(gain * s.scale, 1.0f));
}

} // namespace engine
