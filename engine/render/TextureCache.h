#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Texture;

// The renderer's pictures: content paths loaded once (a broken or missing
// file is logged once and then drawn as if it had no picture), and GL
// textures made for pictures the first time they are drawn and freed once
// nobody holds the picture any more.
class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // A picture by content path, or null when it cannot be read.
    std::shared_ptr<Texture> Load(const std::string& contentPath);
    // Binds the GL texture of a picture (a plain white one for null) to unit
    // 0 and returns it. A tiled picture repeats beyond its edges and is
    // filtered through its mipmaps, so a floor far away does not shimmer.
    unsigned Bind(const std::shared_ptr<Texture>& picture, bool tiled = false);
    // Whether a bound picture has no see-through pixel (so it needs no blending).
    bool IsOpaque(const Texture* picture) const;
    // Frees the GL textures of pictures nobody holds.
    void Collect();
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

    std::unordered_map<std::string, std::shared_ptr<Texture>> _files;
    std::unordered_map<const Texture*, Upload> _gpu;
    unsigned _white = 0;
    unsigned _tiledSampler = 0;
    bool _tiling = false;
};

} // namespace engine
