#include "engine/render/PictureAhead.h"

#include "engine/image/Texture.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// A picture file, by its name: other content (sounds, fonts) is not read.
bool IsPictureFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

} // namespace

PictureAhead& PictureAhead::Shared() {
    static PictureAhead shared;
    return shared;
}

void PictureAhead::Decode(const std::set<std::string>& contentPaths) {
    std::map<std::string, Decoded> decoded;
    {
        // What the last scene named and nobody took stays for this one
        // (the persistent screens' pictures, drawn in a later scene); what
        // an earlier one named goes.
        std::lock_guard lock(_mutex);
        for (const auto& [path, entry] : _decoded)
            if (entry.fresh || contentPaths.count(path))
                decoded.emplace(path, Decoded{entry.picture, contentPaths.count(path) > 0});
    }
    for (const std::string& path : contentPaths) {
        if (decoded.count(path))
            continue;
        std::string error;
        std::filesystem::path file = TextureCache::PictureFile(path, error);
        std::error_code ec;
        if (file.empty() || !IsPictureFile(file) || !std::filesystem::is_regular_file(file, ec))
            continue;
        // One that does not read is left for the draw to report, with its content path.
        if (auto picture = Texture::TryFromFile(file.string()))
            decoded.emplace(path, Decoded{std::move(picture), true});
    }
    std::lock_guard lock(_mutex);
    // A picture taken meanwhile was drawn; it is not handed over twice.
    std::erase_if(decoded, [&](const auto& entry) { return _taken.count(entry.first) > 0; });
    _taken.clear();
    _decoded = std::move(decoded);
}

std::shared_ptr<Texture> PictureAhead::Take(const std::string& contentPath) {
    std::lock_guard lock(_mutex);
    auto it = _decoded.find(contentPath);
    if (it == _decoded.end())
        return nullptr;
    std::shared_ptr<Texture> picture = std::move(it->second.picture);
    _decoded.erase(it);
    _taken.insert(contentPath);
    return picture;
}

size_t PictureAhead::Count() const {
    std::lock_guard lock(_mutex);
    return _decoded.size();
}

} // namespace engine
