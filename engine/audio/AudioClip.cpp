/*
 * Turns WAV files, WAV bytes and generated tones into clips of 16-bit stereo samples at one rate.
 * Load goes through a per-world cache to ReadFile, which for PCM and float files reads just the
 * header, makes a clip of known length and leaves the samples for later; other encodings are
 * converted on the spot through FromWav. Samples runs Decode once for such a deferred clip, and
 * Decode sets _decoded after the samples are in place. Errors travel up as strings, to be logged
 * or to fail the content being read.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/Audio.h"
#include "engine/audio/ClipDecoder.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentPath.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>

namespace engine {
namespace {

constexpr size_t kMaxFileBytes = 64u << 20;
constexpr double kMaxSeconds = 600.0;

// The world's loaded clips; a failed load is remembered so it is reported once.
struct AudioClipCache {
    // Keyed by the path as the caller wrote it, so "Sounds/click" and "Sounds/click.wav" are two
    // entries with a clip each.
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::map<std::string, std::string> failed;
};

// The file's samples converted to the mixing format, as many frames as SDL
// decoded; false with the reason in error.
bool Convert(const void* bytes, size_t size, std::vector<int16_t>& samples, std::string& error) {
    if (size > kMaxFileBytes || size > size_t(INT32_MAX)) {
        error = "sound data larger than 64 MB";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec source{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 hands rw over to SDL, which closes it on failure too.
    if (!SDL_LoadWAV_RW(rw, 1, &source, &buffer, &length)) {
        error = std::string("not a readable WAV file: ") + SDL_GetError();
        return false;
    }
    std::unique_ptr<Uint8, void (*)(Uint8*)> wav(buffer, SDL_FreeWAV);
    // Bytes of one sample for every channel: 16-bit stereo gives 16 / 8 * 2 = 4.
    int frameBytes = SDL_AUDIO_BITSIZE(source.format) / 8 * source.channels;
    if (source.freq <= 0 || source.channels == 0 || frameBytes <= 0) {
        error = "WAV file with an unusable format";
        return false;
    }
    // The division drops an incomplete last frame: 4003 bytes at 4 a frame are 1000 frames, and
    // usedBytes below becomes 4000.
    size_t sourceFrames = length / size_t(frameBytes);
    double seconds = double(sourceFrames) / source.freq;
    if (seconds > kMaxSeconds) {
        error = "sound longer than 10 minutes";
        return false;
    }

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_S16SYS,
                          AudioClip::Channels, AudioClip::SampleRate) < 0) {
        error = std::string("cannot convert the WAV format: ") + SDL_GetError();
        return false;
    }
    size_t usedBytes = sourceFrames * size_t(frameBytes);
    // SDL converts in place, so the buffer needs room for len_mult times the input. The minimum of
    // 4 bytes keeps its pointer non-null for a sound without frames.
    std::vector<Uint8> work(std::max<size_t>(usedBytes * size_t(std::max(cvt.len_mult, 1)), 4));
    std::copy(buffer, buffer + usedBytes, work.begin());
    cvt.buf = work.data();
    cvt.len = int(usedBytes);
    // Holds when the source already has the mixing format and no conversion runs.
    size_t convertedBytes = usedBytes;
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = std::string("cannot convert the WAV format: ") + SDL_GetError();
            return false;
        }
        convertedBytes = size_t(cvt.len_cvt);
    }

    // The length is the file's; the resampler may give a few frames more or less.
    size_t frames = size_t(std::llround(seconds * AudioClip::SampleRate));
    // Zeroed first, so that missing frames end as silence, while the min below cuts off surplus
    // ones. 11025 frames at 22050 Hz last 0.5 s, which makes 22050 frames or 44100 samples here.
    samples.assign(frames * AudioClip::Channels, 0);
    size_t copyBytes = std::min(convertedBytes, samples.size() * sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), copyBytes);
    return true;
}

// The whole file, at most 64 MB.
bool ReadBytes(std::ifstream& in, uint64_t size, std::vector<char>& bytes) {
    // Rewinds, since the header may already have been read from this stream. A short read sets the
    // stream's fail state and gives false.
    bytes.resize(size);
    return bool(in.seekg(0).read(bytes.data(), std::streamsize(size)));
}

} // namespace

// Only the header is read here: plain PCM and float files, nearly all there
// are, are decoded when first wanted. Others (compressed, or with a sample
// count of their own) are decoded at once, so that their length is SDL's.
std::shared_ptr<AudioClip> AudioClip::ReadFile(const std::string& contentPath, std::string& error) {
    std::string rel = contentPath;
    // Any extension counts, so "Sounds/door.old" is looked up as it stands.
    if (!std::filesystem::path(rel).has_extension())
        rel += ".wav";
    std::filesystem::path file = ContentPath::Resolve(rel, error);
    if (file.empty()) {
        error = contentPath + ": not a content path";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = contentPath + ": no such sound file (" + file.string() + ")";
        return nullptr;
    }
    // With an error_code, file_size reports failure through ec and does not throw.
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        error = contentPath + (ec ? ": cannot read the sound file" : ": sound file larger than 64 MB");
        return nullptr;
    }
    WavHeader header;
    std::string why;
    if (!WavHeader::Read(in, size, header, why)) {
        error = contentPath + ": " + why;
        return nullptr;
    }
    if (header.encoding != WavHeader::Encoding::Other) {
        if (header.Seconds() > kMaxSeconds) {
            error = contentPath + ": sound longer than 10 minutes";
            return nullptr;
        }
        // Rounded as Convert does it, so the length promised now agrees with the samples decoded
        // later.
        auto frames = int(std::llround(header.Seconds() * SampleRate));
        // The constructor is private and out of make_shared's reach, hence the plain new.
        std::shared_ptr<AudioClip> clip(new AudioClip(contentPath, file, frames));
        // Asks for decoding ahead of use. A clip not requested here is decoded by its first
        // Samples call.
        if (!Audio::IsSilent())
            ClipDecoder::Shared().Request(clip);
        return clip;
    }
    std::vector<char> bytes;
    if (!ReadBytes(in, size, bytes)) {
        error = contentPath + ": cannot read the sound file";
        return nullptr;
    }
    auto clip = AudioClip::FromWav(contentPath, bytes.data(), bytes.size(), why);
    if (!clip)
        error = contentPath + ": " + why;
    return clip;
}

// Members are initialised in declaration order, so _frames takes its count from samples before
// _samples moves them away.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples)
    : _name(std::move(name)), _frames(int(samples.size() / Channels)), _samples(std::move(samples)) {
    // The samples are already here, so Samples never goes to Decode, which would have no file to
    // read.
    _decoded.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, std::filesystem::path file, int frames)
    : _name(std::move(name)), _file(std::move(file)), _frames(frames) {}

const std::vector<int16_t>& AudioClip::Samples() const {
    // When several threads arrive first together, one decodes and the others wait in call_once
    // until _samples is filled.
    if (!IsDecoded())
        std::call_once(_decodeOnce, [this] { Decode(); });
    return _samples;
}

void AudioClip::Decode() const {
    std::vector<int16_t> samples;
    std::string error;
    std::ifstream in(_file, std::ios::binary);
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(_file, ec);
    std::vector<char> bytes;
    if (!in || ec || size > kMaxFileBytes || !ReadBytes(in, size, bytes))
        error = "cannot read the sound file";
    else
        Convert(bytes.data(), bytes.size(), samples, error);
    // A failure leaves samples empty, so the resize below fills the clip's whole length with
    // zeros.
    if (!error.empty())
        Log::Error("AudioClip: {}: {}; it plays as silence", _name, error);
    // Exactly the length its header gave, which is what was played by.
    samples.resize(size_t(_frames) * Channels, 0);
    _samples = std::move(samples);
    // Must come after the move: the release store pairs with the acquire load in IsDecoded, so a
    // thread that sees true also sees the filled vector.
    _decoded.store(true, std::memory_order_release);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& contentPath) {
    std::string error;
    auto clip = Load(contentPath, error);
    if (!clip)
        Log::Error("AudioClip: {}", error);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& contentPath, std::string& error) {
    // Without a world there is no cache, and each call reads the file again.
    if (!World::HasCurrent())
        return ReadFile(contentPath, error);
    auto& cache = World::Current().Service<AudioClipCache>();
    if (auto it = cache.clips.find(contentPath); it != cache.clips.end())
        return it->second;
    // A path that failed keeps giving its first error while this cache lives, even if the file
    // appears later.
    if (auto it = cache.failed.find(contentPath); it != cache.failed.end()) {
        error = it->second;
        return nullptr;
    }
    auto clip = ReadFile(contentPath, error);
    if (clip)
        cache.clips[contentPath] = clip;
    else
        cache.failed[contentPath] = error;
    return clip;
}

// Converts before it returns, so bytes need to live just for the call.
std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, const void* bytes, size_t size,
                                              std::string& error) {
    std::vector<int16_t> samples;
    if (!Convert(bytes, size, samples, error))
        return nullptr;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float frequencyHz, float seconds,
                                           float amplitude) {
    // Written as a negation so that NaN becomes 0 as well; the min after it brings infinity down
    // to the limit.
    if (!(seconds > 0))
        seconds = 0;
    seconds = std::min(seconds, float(kMaxSeconds));
    amplitude = std::isfinite(amplitude) ? std::clamp(amplitude, 0.0f, 1.0f) : 0.0f;
    if (!std::isfinite(frequencyHz) || frequencyHz < 0)
        frequencyHz = 0;
    size_t frames = size_t(std::llround(double(seconds) * SampleRate));
    // 44100 / 200 is 220 frames. Half the length is the cap, so the two fades of a very short tone
    // don't overlap: 100 frames get fades of 50.
    size_t fade = std::min<size_t>(SampleRate / 200, frames / 2); // 5 ms against clicks
    std::vector<int16_t> samples(frames * Channels);
    for (size_t i = 0; i < frames; ++i) {
        double envelope = 1.0;
        // With a fade of 220 the envelope is 0 at frame 0, 0.5 at frame 110 and 1 from frame 220,
        // then falls back to 0 at the last frame.
        if (fade > 0 && i < fade)
            envelope = double(i) / fade;
        else if (fade > 0 && frames - 1 - i < fade)
            envelope = double(frames - 1 - i) / fade;
        double v = std::sin(2.0 * std::numbers::pi * frequencyHz * double(i) / SampleRate);
        // The sine, envelope and amplitude each stay within -1 to 1, so the product fits int16_t.
        auto s = int16_t(std::lround(v * envelope * amplitude * 32767.0));
        samples[i * 2] = s;
        samples[i * 2 + 1] = s;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples)));
}

namespace codec {

// Tries the accepted forms in turn: null clears the reference, a string loads a content path, and
// an object with "tone" generates a clip.
template <>
void Read<AudioClip>(AudioClipRef& out, const JsonValue& j, LoadContext& ctx) {
    if (j.IsNull()) {
        out = {};
        return;
    }
    if (j.IsString()) {
        std::string path(j.String()), error;
        auto clip = AudioClip::Load(path, error);
        if (!clip)
            ctx.Fail("cannot load sound: " + error);
        out.path = std::move(path);
        out.asset = std::move(clip);
        return;
    }
    if (const JsonValue* hz = j.Find("tone")) {
        const JsonValue* seconds = j.Find("seconds");
        // 20000 Hz stays below 22050, half the sample rate, above which a tone would alias to a
        // lower pitch.
        if (!hz->IsNumber() || hz->Number() <= 0 || hz->Number() > 20000)
            ctx.Fail("tone: expected a frequency in Hz between 0 and 20000");
        if (!seconds || !seconds->IsNumber() || seconds->Number() <= 0 || seconds->Number() > 60)
            ctx.Fail("seconds: expected a length between 0 and 60 seconds");
        // Refuses other keys, so a misspelled field is reported and not silently ignored.
        for (const JsonValue& field : j)
            if (field.Key() != "tone" && field.Key() != "seconds")
                ctx.Fail("unknown field '" + std::string(field.Key()) + "' of a tone");
        out.path = "";
        // Tones bypass Load's cache, so each field read this way gets a clip of its own.
        out.asset =
            AudioClip::Tone("tone " + hz->ToJson().dump(), float(hz->Number()), float(seconds->Number()));
        return;
    }
    ctx.Fail("expected a sound path or {\"tone\": hz, \"seconds\": s}");
}

} // namespace codec

} // namespace engine
