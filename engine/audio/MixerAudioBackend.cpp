/*
 * Plays clips through SDL_mixer, tracking each voice by id in one of two places. Start puts a
 * voice whose clip is not decoded into _waiting and otherwise gives it a channel through Play,
 * which records it in _voiceChannel. Advance, called once per frame, releases channels that have
 * ended and moves waiting voices with decoded clips onto channels under the same id. Stop, SetGain
 * and IsPlaying look in both places, so callers need not know which one holds a voice.
 */
#include "engine/audio/MixerAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDecoder.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// Maps a gain of 0..1 to the mixer's 0..MIX_MAX_VOLUME, which is 128, so 0.5 gives 64. A gain that
// is not finite gives 0, as rounding it to an integer would have no meaningful result.
int MixVolume(float gain) {
    return std::isfinite(gain) ? int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)) : 0;
}
} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(AudioClip::SampleRate, AUDIO_S16SYS, AudioClip::Channels, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // The device may have opened with another rate, format or channel count than was asked for.
    // Play compares clips with the values read here to decide whether to convert.
    Mix_QuerySpec(&backend->_frequency, &backend->_format, &backend->_outputChannels);
    backend->_channels.resize(size_t(Mix_AllocateChannels(kInitialChannels)));
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->_name = std::string("sdl2_mixer/") + (driver ? driver : "unknown");
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Channels are halted before Release drops the samples that their chunks point at; -1 means
    // all channels.
    Mix_HaltChannel(-1);
    for (int i = 0; i < int(_channels.size()); ++i)
        Release(i);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Frees the chunk before resetting the record, because the chunk points into the clip or the
// converted buffer that the record owns. Erasing the map entry makes the old id find no channel
// from then on. A channel with nothing on it can be released too.
void MixerAudioBackend::Release(int channel) {
    Channel& c = _channels[size_t(channel)];
    if (c.chunk)
        Mix_FreeChunk(c.chunk);
    if (c.voice)
        _voiceChannel.erase(c.voice);
    c = Channel{};
}

// Takes the first channel that is not playing, clearing what an ended voice left there before
// Advance got to it. When all are busy the count doubles, 16 to 32 and so on up to 256, and the
// first new channel is returned. -1 means the limit is reached or the mixer added none.
int MixerAudioBackend::FreeChannel() {
    for (int i = 0; i < int(_channels.size()); ++i)
        if (!Mix_Playing(i)) {
            Release(i);
            return i;
        }
    if (int(_channels.size()) >= kMaxChannels)
        return -1;
    int first = int(_channels.size());
    // May move the Channel records, so Play takes its reference after this call. The sample
    // buffers they own stay where they are, and chunks already playing remain valid.
    _channels.resize(size_t(Mix_AllocateChannels(first * 2)));
    return first < int(_channels.size()) ? first : -1;
}

int MixerAudioBackend::ChannelOf(uint32_t voice) const {
    auto it = _voiceChannel.find(voice);
    return it == _voiceChannel.end() ? -1 : it->second;
}

uint32_t MixerAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop,
                                  uint64_t) {
    if (!clip || clip->Frames() == 0)
        return 0;
    const uint32_t voice = NextVoiceId();
    // If no decoding thread can be had, the voice goes straight to Play, which then decodes the
    // clip on the calling thread.
    if (!clip->IsDecoded() && ClipDecoder::Shared().RequestFirst(clip)) {
        _waiting.push_back({voice, clip, gain, loop});
        return voice;
    }
    return Play(clip, gain, loop, voice) ? voice : 0;
}

// The pointer is valid until _waiting next changes.
MixerAudioBackend::Waiting* MixerAudioBackend::WaitingVoice(uint32_t voice) {
    auto it =
        std::find_if(_waiting.begin(), _waiting.end(), [&](const Waiting& w) { return w.voice == voice; });
    return it == _waiting.end() ? nullptr : &*it;
}

const MixerAudioBackend::Waiting* MixerAudioBackend::WaitingVoice(uint32_t voice) const {
    return const_cast<MixerAudioBackend*>(this)->WaitingVoice(voice);
}

bool MixerAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop,
                             uint32_t voice) {
    int channel = FreeChannel();
    if (channel < 0) {
        Log::Error("audio: all {} channels are busy; {} not played", kMaxChannels, clip->Name());
        return false;
    }
    Channel& c = _channels[size_t(channel)];
    auto* samples = reinterpret_cast<const Uint8*>(clip->Samples().data());
    auto bytes = Uint32(clip->Samples().size() * sizeof(int16_t));
    if (_frequency != AudioClip::SampleRate || _format != AUDIO_S16SYS ||
        _outputChannels != AudioClip::Channels) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, AudioClip::Channels, AudioClip::SampleRate, _format,
                              Uint8(_outputChannels), _frequency) < 0) {
            Log::Error("audio: cannot convert {} to the device format: {}", clip->Name(), SDL_GetError());
            return false;
        }
        // SDL converts in place, so the buffer must hold the largest intermediate size: 1000 bytes
        // with a len_mult of 4 need 4000. The length of the result is read from len_cvt
        // afterwards.
        c.converted.assign(size_t(bytes) * size_t(std::max(cvt.len_mult, 1)), 0);
        std::copy(samples, samples + bytes, c.converted.begin());
        cvt.buf = c.converted.data();
        cvt.len = int(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::Error("audio: cannot convert {} to the device format: {}", clip->Name(), SDL_GetError());
            c.converted.clear();
            return false;
        }
        samples = c.converted.data();
        bytes = Uint32(cvt.needed ? cvt.len_cvt : cvt.len);
    }
    // The chunk only points at the samples; the channel keeps them alive.
    c.chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(samples), bytes);
    if (!c.chunk) {
        Log::Error("audio: cannot play {}: {}", clip->Name(), Mix_GetError());
        Release(channel);
        return false;
    }
    // A channel keeps its volume from the voice before, so it is set before the first sample is
    // heard.
    Mix_Volume(channel, MixVolume(gain));
    // A loop count of -1 repeats until halted; 0 plays the clip once.
    if (Mix_PlayChannel(channel, c.chunk, loop ? -1 : 0) < 0) {
        Log::Error("audio: cannot play {}: {}", clip->Name(), Mix_GetError());
        Release(channel);
        return false;
    }
    // SetPaused reaches the channels playing at that moment, so one started during a pause has to
    // be paused here.
    if (_paused)
        Mix_Pause(channel);
    // Recorded once playback has begun, so the failure paths above have no map entry to undo.
    // Until here the caller's reference keeps the clip alive.
    c.voice = voice;
    c.clip = clip;
    c.gain = gain;
    _voiceChannel[c.voice] = channel;
    return true;
}

void MixerAudioBackend::Stop(uint32_t voice) {
    // A voice stopped while its clip is still decoding is removed here and so does not start
    // later.
    std::erase_if(_waiting, [&](const Waiting& w) { return w.voice == voice; });
    int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    Release(channel);
}

void MixerAudioBackend::StopAll() {
    _waiting.clear();
    Mix_HaltChannel(-1);
    for (int i = 0; i < int(_channels.size()); ++i)
        Release(i);
}

bool MixerAudioBackend::IsPlaying(uint32_t voice) const {
    int channel = ChannelOf(voice);
    // Waiting voices count as playing; otherwise AudioSource::Sync would drop them before they are
    // heard.
    return (channel >= 0 && Mix_Playing(channel)) || WaitingVoice(voice);
}

void MixerAudioBackend::SetGain(uint32_t voice, float gain) {
    if (Waiting* w = WaitingVoice(voice)) {
        w->gain = gain;
        return;
    }
    int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    _channels[size_t(channel)].gain = gain;
    Mix_Volume(channel, MixVolume(gain));
}

float MixerAudioBackend::Gain(uint32_t voice) const {
    if (const Waiting* w = WaitingVoice(voice))
        return w->gain;
    return IsPlaying(voice) ? _channels[size_t(ChannelOf(voice))].gain : 0.0f;
}

void MixerAudioBackend::Advance(double, uint64_t) {
    // Frees the chunks of voices that have ended.
    for (int i = 0; i < int(_channels.size()); ++i)
        if (_channels[size_t(i)].voice && !Mix_Playing(i))
            Release(i);
    // Waiting voices whose clips are ready start from their beginning.
    std::vector<Waiting> ready;
    std::erase_if(_waiting, [&](Waiting& w) {
        if (!w.clip->IsDecoded())
            return false;
        ready.push_back(std::move(w));
        return true;
    });
    // Uses the latest gain that SetGain stored while the voice waited. If Play fails, the voice is
    // in neither place, so IsPlaying turns false and its source lets it go.
    for (const Waiting& w : ready)
        Play(w.clip, w.gain, w.loop, w.voice);
}

void MixerAudioBackend::SetPaused(bool paused) {
    _paused = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

} // namespace engine
