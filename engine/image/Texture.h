#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: 8-bit RGBA rows, top row first. Pure data (no GL), so
// it can be made on any thread; the renderer uploads it when first drawn.
class Texture {
public:
    // Pictures larger than this are refused from their header, before decoding.
    static constexpr int MaxSide = 8192;
    static constexpr int64_t MaxPixels = int64_t(8192) * 4096;

    Texture(int width, int height, std::vector<uint8_t> rgba);

    // A PNG (or JPEG, BMP, ...) file; null with a logged error when it cannot be read.
    static std::shared_ptr<Texture> FromFile(const std::string& path);
    // The same without a word when it cannot be read (the caller reports it, or reads it again later).
    static std::shared_ptr<Texture> TryFromFile(const std::string& path);
    // An encoded picture in memory; what names it in the error.
    static std::shared_ptr<Texture> FromMemory(const void* bytes, size_t size, const std::string& what);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Empty when a picture let go of its pixels cannot read them again.
    const std::vector<uint8_t>& Pixels() const;
    // The pixel at x, y (top-left origin) as 0xRRGGBBAA; 0 outside.
    uint32_t At(int x, int y) const;
    // The next mipmap level: half the size (rounded down, at least 1), each
    // pixel the mean of the two by two it covers (an odd last row or column
    // is counted with its neighbour).
    Texture HalfSize() const;

    // Lets the pixels of a picture read from a file go, once the GPU holds a
    // copy; Pixels() and At() read the file again if they are asked for.
    // Pictures made otherwise keep theirs.
    void ReleasePixels();
    bool PixelsReleased() const { return _released; }

    // Writes a PNG; false with a logged error on failure.
    bool WritePng(const std::string& path) const;

private:
    static std::shared_ptr<Texture> Read(const std::string& path, bool report);

    int _width;
    int _height;
    mutable std::vector<uint8_t> _pixels;
    std::string _file; // where it was read from; empty for one made otherwise
    mutable bool _released = false;
};

} // namespace engine
