#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Texture;

// The renderer's pictures: content paths loaded once and shared while
// anything holds the picture (a broken or missing file is logged once and
// then drawn as if it had no picture), and GL textures made for pictures the
// first time they are drawn and freed once nobody holds the picture any more.
// The cache itself keeps a loaded picture until a new scene has been drawn
// without asking for it, so what a scene no longer shows does not stay.
class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // A picture by content path, or null when it cannot be read. One decoded
    // ahead (see PictureAhead) is taken from there.
    std::shared_ptr<Texture> Load(const std::string& contentPath);
    // The file of a picture's content path ("Pictures/UI/back" is back.png);
    // empty, with the error, when the path is not one.
    static std::filesystem::path PictureFile(const std::string& contentPath, std::string& error);
    // Binds the GL texture of a picture (a plain white one for null) to unit
    // 0 and returns it. A tiled picture repeats beyond its edges and is
    // filtered through its mipmaps, so a floor far away does not shimmer.
    unsigned Bind(const std::shared_ptr<Texture>& picture, bool tiled = false);
    // Whether a bound picture has no see-through pixel (so it needs no blending).
    bool IsOpaque(const Texture* picture) const;
    // Ends a frame: frees the GL textures of pictures nobody holds.
    void Collect();
    // A new scene has just been drawn: the pictures not asked for in that
    // frame are no longer kept by the cache (read again if asked for later,
    // unless something else holds them still).
    void KeepOnlyAsked();
    size_t GpuCount() const { return _gpu.size(); }

private:
    struct Upload {
        std::weak_ptr<Texture> picture;
        unsigned id = 0;
        bool opaque = false;
        bool mipmaps = false;
    };
    unsigned White();
    void UseTiling(bool tiled);

    struct File {
        std::weak_ptr<Texture> picture;
        std::shared_ptr<Texture> kept; // until KeepOnlyAsked when not asked
        uint64_t askedIn = 0;          // the frame it was last asked for
        bool missing = false;          // logged; not looked for again
    };
    std::shared_ptr<Texture> Read(const std::string& contentPath);

    std::unordered_map<std::string, File> _files;
    std::unordered_map<const Texture*, Upload> _gpu;
    unsigned _white = 0;
    unsigned _tiledSampler = 0;
    bool _tiling = false;
    uint64_t _frame = 0;
};

} // namespace engine
