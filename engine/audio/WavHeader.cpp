/*
 * Walks the chunks of a WAV file to learn its format and length without reading the samples. Read
 * checks the RIFF header, then goes from chunk to chunk: the format chunk fills in the fields, and
 * the first data chunk ends the walk with the encoding and frame count. The format has to come
 * before the data. On failure, out may already be partly filled.
 */
#include "engine/audio/WavHeader.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

// Assembles the bytes lowest first, whatever the machine's own order: 44 AC 00 00 in hex gives
// 44100.
uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool ReadBytes(std::istream& in, unsigned char* out, size_t n) {
    return bool(in.read(reinterpret_cast<char*>(out), std::streamsize(n)));
}

} // namespace

bool WavHeader::Read(std::istream& in, uint64_t size, WavHeader& out, std::string& error) {
    auto fail = [&](const char* why) {
        error = std::string("not a readable WAV file: ") + why;
        return false;
    };
    std::array<unsigned char, 12> riff{};
    if (size < riff.size() || !ReadBytes(in, riff.data(), riff.size()))
        return fail("too short");
    if (std::string(riff.begin(), riff.begin() + 4) != "RIFF" ||
        std::string(riff.begin() + 8, riff.begin() + 12) != "WAVE")
        return fail("no RIFF WAVE header");

    bool haveFormat = false;
    bool fact = false; // a sample count of its own, which SDL may cut the samples to
    uint16_t tag = 0, blockAlign = 0;
    uint64_t at = riff.size();
    // Positions are 64-bit, so adding a chunk's 32-bit length cannot wrap round and send the walk
    // backwards.
    while (at + 8 <= size) {
        std::array<unsigned char, 8> chunk{};
        // Seeks each time, because the bodies are skipped or read just in part.
        if (!in.seekg(std::streamoff(at)) || !ReadBytes(in, chunk.data(), chunk.size()))
            return fail("cannot read a chunk");
        const std::string id(chunk.begin(), chunk.begin() + 4);
        const uint64_t length = U32(chunk.data() + 4);
        const uint64_t body = at + 8;
        if (id == "fmt ") {
            std::array<unsigned char, 40> fmt{};
            // The first 16 bytes are required; at most 40 are read, however long the chunk claims
            // to be.
            if (length < 16 || body + 16 > size ||
                !ReadBytes(in, fmt.data(), size_t(std::min<uint64_t>(length, fmt.size()))))
                return fail("a short format chunk");
            tag = U16(fmt.data());
            out.channels = U16(fmt.data() + 2);
            // A rate too large for an int becomes 0, which the data branch rejects.
            out.rate = int(U32(fmt.data() + 4) > 0x7fffffffu ? 0 : U32(fmt.data() + 4));
            blockAlign = U16(fmt.data() + 12);
            out.bits = U16(fmt.data() + 14);
            // An extensible format names its real one in its subformat's first two bytes.
            if (tag == kExtensible && length >= 26)
                tag = U16(fmt.data() + 24);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return fail("samples before the format");
            if (out.channels == 0 || out.rate == 0)
                return fail("no channels or no sample rate");
            if (out.channels > 255)
                return fail("more than 255 channels");
            out.encoding =
                tag == kPcm && (out.bits == 8 || out.bits == 16 || out.bits == 24 || out.bits == 32)
                    ? Encoding::Pcm
                : tag == kFloat && out.bits == 32 ? Encoding::Float
                                                  : Encoding::Other;
            // Counts just when the fact chunk came before the data, since the walk ends there. The
            // frame count is still worked out.
            if (fact)
                out.encoding = Encoding::Other;
            // Two channels of 16 bits make 4 bytes, so a smaller block size is refused.
            const uint64_t frameBytes = uint64_t(out.bits / 8) * uint64_t(out.channels);
            if (out.encoding != Encoding::Other && (frameBytes == 0 || blockAlign < frameBytes))
                return fail("a block smaller than one frame");
            // A data chunk longer than the file holds what the file has.
            const uint64_t held = std::min(length, size - body);
            // A partial last frame is dropped: 403 bytes held in blocks of 4 give 100 frames.
            out.frames = blockAlign > 0 ? held / blockAlign : 0;
            return true;
        } else if (id == "fact") {
            fact = true;
        }
        // A chunk of 7 bytes is followed by one pad byte, so the next begins 8 bytes after its
        // body starts.
        at = body + length + (length & 1); // chunks are padded to even sizes
    }
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

} // namespace engine
