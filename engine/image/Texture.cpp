/*
 * Reads pictures into 8-bit RGBA pixels with stb_image, and can look up a pixel, halve a picture
 * or write it as PNG. The size in the header is checked before anything is decoded. A texture read
 * from a file remembers its path, so ReleasePixels can drop the pixels and Pixels reads them again
 * when next asked. Code that needs pixel data therefore calls Pixels before touching _pixels.
 */
#include "engine/image/Texture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {
namespace {

// Takes over the decoder's buffer: the bytes are copied and the buffer is freed with
// stbi_image_free. Null data means that decoding failed.
std::shared_ptr<Texture> Adopt(stbi_uc* data, int w, int h, const std::string& what, bool report = true) {
    if (!data) {
        if (report)
            Log::Error("Texture: cannot read '{}': {}", what, stbi_failure_reason());
        return nullptr;
    }
    std::vector<uint8_t> rgba(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

// A picture's header can claim any size; one past this is refused before decoding.
bool FitsCap(int w, int h, const std::string& what, bool report = true) {
    // The product is taken in 64 bits, as two sides of 50000 make 2.5 billion, more than a 32-bit
    // int holds.
    if (w > 0 && h > 0 && w <= Texture::MaxSide && h <= Texture::MaxSide &&
        int64_t(w) * int64_t(h) <= Texture::MaxPixels)
        return true;
    if (report)
        Log::Error("Texture: cannot read '{}': {}x{} pixels is larger than a picture may be ({} pixels)",
                   what, w, h, Texture::MaxPixels);
    return false;
}

} // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _pixels(std::move(rgba)) {
    // A 2x3 picture needs exactly 24 bytes. On a mismatch the texture becomes an empty 0x0 one, so
    // size and pixels still agree.
    if (_width < 0 || _height < 0 || _pixels.size() != size_t(_width) * size_t(_height) * 4) {
        Log::Error("Texture: {} bytes do not make a {}x{} RGBA picture", _pixels.size(), width, height);
        _width = _height = 0;
        _pixels.clear();
    }
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
    return Read(path, true);
}

std::shared_ptr<Texture> Texture::TryFromFile(const std::string& path) {
    return Read(path, false);
}

std::shared_ptr<Texture> Texture::Read(const std::string& path, bool report) {
    int w = 0, h = 0, n = 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (report)
            Log::Error("Texture: cannot read '{}'", path);
        return nullptr;
    }
    stbi_uc* data = nullptr;
    // This reads the header and puts the file position back, so the load below starts from the
    // beginning.
    if (!stbi_info_from_file(file, &w, &h, &n)) {
        if (report)
            Log::Error("Texture: cannot read '{}': {}", path, stbi_failure_reason());
    } else if (FitsCap(w, h, path, report)) {
        // The 4 asks for RGBA whatever the file holds; n receives the file's own channel count.
        data = stbi_load_from_file(file, &w, &h, &n, 4);
    }
    std::fclose(file);
    auto picture = data ? Adopt(data, w, h, path, report) : nullptr;
    if (picture)
        picture->_file = path;
    return picture;
}

// Though const, this may read the file and refill the pixels. The new picture must have the old
// size, because callers go on using _width and _height after a release.
const std::vector<uint8_t>& Texture::Pixels() const {
    if (_released) {
        // Cleared before the read, so that after a failure the next call returns the empty pixels
        // and does not read the file again.
        _released = false;
        auto again = FromFile(_file);
        if (again && again->_width == _width && again->_height == _height)
            _pixels = std::move(again->_pixels);
        else
            Log::Error("Texture: '{}' changed since it was read; its pixels are gone", _file);
    }
    return _pixels;
}

void Texture::ReleasePixels() {
    // A texture without a file could not get its pixels back, so it keeps them.
    if (_file.empty() || _released)
        return;
    _pixels.clear();
    // clear alone would keep the memory reserved.
    _pixels.shrink_to_fit();
    _released = true;
}

std::shared_ptr<Texture> Texture::FromMemory(const void* bytes, size_t size, const std::string& what) {
    // The decoder takes the length as an int, so larger sizes are refused before the cast.
    if (!bytes || size == 0 || size > size_t(INT_MAX)) {
        Log::Error("Texture: cannot read '{}': no data", what);
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    const auto* in = static_cast<const stbi_uc*>(bytes);
    if (!stbi_info_from_memory(in, int(size), &w, &h, &n)) {
        Log::Error("Texture: cannot read '{}': {}", what, stbi_failure_reason());
        return nullptr;
    }
    if (!FitsCap(w, h, what))
        return nullptr;
    return Adopt(stbi_load_from_memory(in, int(size), &w, &h, &n, 4), w, h, what);
}

// Outside the picture, or without pixels, the result is 0, the same value as a fully transparent
// black pixel.
uint32_t Texture::At(int x, int y) const {
    const std::vector<uint8_t>& pixels = Pixels();
    if (x < 0 || y < 0 || x >= _width || y >= _height || pixels.empty())
        return 0;
    // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    // Red goes in the top byte and alpha in the lowest: opaque red is 0xFF0000FF.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

Texture Texture::HalfSize() const {
    // This call also brings back released pixels, which the loop below reads straight from
    // _pixels.
    if (Pixels().empty())
        return Texture(0, 0, {});
    // Sides round down but stay at least 1: a side of 5 gives 2, made from its first four pixels.
    const int w = std::max(_width / 2, 1), h = std::max(_height / 2, 1);
    std::vector<uint8_t> half(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        // The clamp matters for a side of 1, where the second sample would lie outside; the single
        // row or column is then used twice.
        const size_t y0 = size_t(std::min(2 * y, _height - 1)), y1 = size_t(std::min(2 * y + 1, _height - 1));
        for (int x = 0; x < w; ++x) {
            const size_t x0 = size_t(std::min(2 * x, _width - 1)),
                         x1 = size_t(std::min(2 * x + 1, _width - 1));
            const size_t row = size_t(_width);
            const uint8_t* a = &_pixels[(y0 * row + x0) * 4];
            const uint8_t* b = &_pixels[(y0 * row + x1) * 4];
            const uint8_t* c = &_pixels[(y1 * row + x0) * 4];
            const uint8_t* d = &_pixels[(y1 * row + x1) * 4];
            uint8_t* to = &half[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Adding 2 rounds to the nearest: 1, 1, 2 and 2 sum to 6, and 8 / 4 gives 2 where
            // plain division would give 1.
            for (int i = 0; i < 4; ++i)
                to[i] = uint8_t((a[i] + b[i] + c[i] + d[i] + 2) / 4);
        }
    }
    return Texture(w, h, std::move(half));
}

bool Texture::WritePng(const std::string& path) const {
    if (_width == 0 || _height == 0) {
        Log::Error("Texture: nothing to write to '{}'", path);
        return false;
    }
    // Pixels comes first, so that released pixels are back before _pixels.data() is taken. The
    // last argument is the length of a row in bytes.
    if (Pixels().empty() || !stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4)) {
        Log::Error("Texture: cannot write '{}'", path);
        return false;
    }
    return true;
}

} // namespace engine
