#pragma once

#include "engine/serialize/Reflect.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A sound: 16-bit stereo samples at the engine's mixing rate. Clips come
// from WAV files in content or from the tone generator. A clip read from a
// file knows its length from the file's header and is decoded the first
// time its samples are wanted, or before that on the decoding thread while
// sound is on; with the silent backend it is never decoded at all.
class AudioClip {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;

    // A WAV file by content path ("Sounds/click" or "Sounds/click.wav").
    // Cached per world; null with a logged error when it cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& contentPath);
    // The same, giving the reason instead of logging it.
    static std::shared_ptr<AudioClip> Load(const std::string& contentPath, std::string& error);
    // Decodes WAV bytes; null with the reason in error.
    static std::shared_ptr<AudioClip> FromWav(std::string name, const void* bytes, size_t size,
                                              std::string& error);
    // A sine tone with short fades at both ends, for content without sound files.
    static std::shared_ptr<AudioClip> Tone(std::string name, float frequencyHz, float seconds,
                                           float amplitude = 0.5f);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    // Length in seconds.
    double Length() const { return double(Frames()) / SampleRate; }
    int Frames() const { return _frames; }
    // Interleaved left/right samples, Frames() of each side. A file that
    // fails to decode after its header was read plays as silence (logged).
    // Safe from any thread.
    const std::vector<int16_t>& Samples() const;
    bool IsDecoded() const { return _decoded.load(std::memory_order_acquire); }

private:
    AudioClip(std::string name, std::vector<int16_t> samples);
    AudioClip(std::string name, std::filesystem::path file, int frames);
    static std::shared_ptr<AudioClip> ReadFile(const std::string& contentPath, std::string& error);
    void Decode() const;

    std::string _name;
    std::filesystem::path _file; // decoded from on first use; empty once made in memory
    int _frames = 0;
    mutable std::once_flag _decodeOnce;
    mutable std::atomic<bool> _decoded{false};
    mutable std::vector<int16_t> _samples;
};

// A clip field of a component: a content path in a file, or an object
// {"tone": hz, "seconds": s} for a generated tone.
using AudioClipRef = AssetRef<AudioClip>;

namespace codec {
template <>
void Read<AudioClip>(AudioClipRef& out, const JsonValue& j, LoadContext& ctx);
} // namespace codec

} // namespace engine
