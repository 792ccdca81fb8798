#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace engine {

// What a WAV file's chunks say about its samples, read without decoding
// them: enough to know a clip's length before its samples are needed.
struct WavHeader {
    enum class Encoding { Pcm, Float, Other };

    Encoding encoding = Encoding::Other;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    uint64_t frames = 0; // whole frames in the data chunk, as far as the file holds it

    // Reads the chunks from the start of in (size bytes long). False, with
    // the reason, for a file that is not a WAV file SDL could read.
    static bool Read(std::istream& in, uint64_t size, WavHeader& out, std::string& error);

    double Seconds() const { return rate > 0 ? double(frames) / rate : 0.0; }
};

} // namespace engine
