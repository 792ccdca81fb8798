#pragma once

#include "engine/serialize/Reflect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound in memory: 16-bit stereo samples at the engine's mixing rate.
// Clips come from WAV files in content or from the tone generator.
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

    const std::string& Name() const { return _name; }
    // Length in seconds.
    double Length() const { return double(Frames()) / SampleRate; }
    int Frames() const { return int(_samples.size() / Channels); }
    // Interleaved left/right samples.
    const std::vector<int16_t>& Samples() const { return _samples; }

private:
    AudioClip(std::string name, std::vector<int16_t> samples)
        : _name(std::move(name)), _samples(std::move(samples)) {}

    std::string _name;
    std::vector<int16_t> _samples;
};

// A clip field of a component: a content path in a file, or an object
// {"tone": hz, "seconds": s} for a generated tone.
using AudioClipRef = AssetRef<AudioClip>;

namespace codec {
template <>
void Read<AudioClip>(AudioClipRef& out, const Json& j, LoadContext& ctx);
} // namespace codec

} // namespace engine
