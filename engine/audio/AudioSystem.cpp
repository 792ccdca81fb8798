#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem() {
    // Late in the frame; voices started earlier in the same frame are told
    // apart by their frame number and keep their full length.
    World::Current().AddSystem(FramePhase::Render, [this] { Frame(); });
}

AudioSystem& AudioSystem::Current() {
    return World::Current().Service<AudioSystem>();
}

uint32_t AudioSystem::Start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop) {
    return Audio::Backend().Start(clip, gain, loop, Time::FrameCount());
}

void AudioSystem::Track(AudioSource& source) {
    Ref<AudioSource> ref(&source);
    if (std::find(_sources.begin(), _sources.end(), ref) == _sources.end())
        _sources.push_back(ref);
}

void AudioSystem::SyncAll() {
    // By index: a sync may not add sources, but keep it safe if one does.
    for (size_t i = 0; i < _sources.size(); ++i)
        if (AudioSource* s = _sources[i].Get())
            s->Sync();
    std::erase_if(_sources, [](const Ref<AudioSource>& s) { return !s.Get() || !s->HasVoices(); });
}

void AudioSystem::Frame() {
    Audio::Backend().Advance(Time::UnscaledDeltaTime(), Time::FrameCount());
    SyncAll();
}

} // namespace engine
