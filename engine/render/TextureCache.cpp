/*
 * Loads pictures by content path and uploads them to GL the first time they are drawn. Load goes
 * from a path to a shared picture and Bind from a picture to its texture, so there are two maps:
 * _files is keyed by path and _gpu by the picture's address, and weak pointers in both tell when a
 * picture is gone. Load stamps a file it returns with the current frame, KeepOnlyAsked lets go of
 * files without that stamp, and Collect frees the textures left without a picture and starts the
 * next frame.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/image/Texture.h"
#include "engine/render/GlTexture.h"
#include "engine/render/PictureAhead.h"
#include "engine/render/Window.h"
#include "engine/serialize/ContentPath.h"

#include <epoxy/gl.h>
#include <filesystem>

namespace engine {
namespace {

unsigned MakeTexture(int width, int height, const void* rgba) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return MakeRgbaTexture(width, height, rgba);
}

// Every smaller level of the bound texture, halved on the CPU: the
// software rasteriser would compile a shader of its own for
// glGenerateMipmap, which costs more than the halving (and is not cached).
void UploadMipmaps(const Texture& picture) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const Texture* level = &picture;
    Texture half(0, 0, {});
    for (int i = 1; level->Width() > 1 || level->Height() > 1; ++i) {
        // From the second round on, level points at half itself; HalfSize has finished reading it
        // before the assignment replaces it.
        half = level->HalfSize();
        if (half.Width() == 0)
            return; // its file went away since it was read (logged)
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, half.Width(), half.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     half.Pixels().data());
        level = &half;
    }
}

} // namespace

TextureCache::~TextureCache() {
    if (!Window::HasCurrentContext())
        return;
    for (auto& [key, upload] : _gpu)
        glDeleteTextures(1, &upload.id);
    if (_white)
        glDeleteTextures(1, &_white);
    if (_tiledSampler)
        glDeleteSamplers(1, &_tiledSampler);
}

std::filesystem::path TextureCache::PictureFile(const std::string& contentPath, std::string& error) {
    namespace fs = std::filesystem;
    fs::path file = ContentPath::Resolve(contentPath, error);
    std::error_code ec;
    // A file that exists without an extension is taken as it is; a path that did not resolve keeps
    // its first error.
    if (!file.empty() && !file.has_extension() && !fs::exists(file, ec))
        file = ContentPath::Resolve(contentPath + ".png", error);
    return file;
}

std::shared_ptr<Texture> TextureCache::Load(const std::string& contentPath) {
    if (contentPath.empty())
        return nullptr;
    File& file = _files[contentPath];
    if (file.missing)
        return nullptr;
    // Something else may still hold the picture after the cache let go of it; then it is shared
    // again rather than read.
    std::shared_ptr<Texture> picture = file.picture.lock();
    if (!picture) {
        picture = Read(contentPath);
        file.missing = !picture;
        file.picture = picture;
    }
    file.kept = picture;
    file.askedIn = _frame;
    return picture;
}

std::shared_ptr<Texture> TextureCache::Read(const std::string& contentPath) {
    std::shared_ptr<Texture> picture = PictureAhead::Shared().Take(contentPath);
    if (!picture) {
        namespace fs = std::filesystem;
        std::string error;
        fs::path file = PictureFile(contentPath, error);
        std::error_code ec;
        if (file.empty())
            Log::Error("Texture: {}", error);
        else if (!fs::is_regular_file(file, ec))
            Log::Error("Texture: no picture '{}' (looked for {})", contentPath, file.string());
        else
            picture = Texture::FromFile(file.string());
    }
    // An empty picture counts as unreadable, so Load marks the path missing.
    if (picture && (picture->Width() == 0 || picture->Height() == 0))
        picture.reset();
    return picture;
}

// A sampler object overrides the texture's own filter and wrap settings, so one texture can be
// drawn tiled or not without being changed. _tiling mirrors what is bound to unit 0 and skips
// repeated binds, so the sampler there must be changed only through here.
void TextureCache::UseTiling(bool tiled) {
    if (tiled == _tiling)
        return;
    if (tiled && !_tiledSampler) {
        glGenSamplers(1, &_tiledSampler);
        glSamplerParameteri(_tiledSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(_tiledSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(_tiledSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(_tiledSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glBindSampler(0, tiled ? _tiledSampler : 0);
    _tiling = tiled;
}

unsigned TextureCache::Bind(const std::shared_ptr<Texture>& picture, bool tiled) {
    if (!picture || picture->Width() == 0 || picture->Height() == 0) {
        UseTiling(false);
        return White();
    }
    Upload& upload = _gpu[picture.get()];
    // A picture freed and another made at the same address is a new upload.
    if (upload.id && upload.picture.lock() != picture) {
        glDeleteTextures(1, &upload.id);
        upload.id = 0;
    }
    if (!upload.id) {
        const std::vector<uint8_t>& pixels = picture->Pixels();
        if (pixels.size() != size_t(picture->Width()) * size_t(picture->Height()) * 4) {
            _gpu.erase(picture.get()); // its file went away since it was read (logged)
            UseTiling(false);
            return White();
        }
        upload.id = MakeTexture(picture->Width(), picture->Height(), pixels.data());
        upload.picture = picture;
        upload.opaque = true;
        // Checked now, while the pixels are at hand: they are released below. The scan stops at
        // the first alpha under 255.
        for (size_t i = 3; i < pixels.size() && upload.opaque; i += 4)
            upload.opaque = pixels[i] == 255;
        upload.mipmaps = false;
    }
    glBindTexture(GL_TEXTURE_2D, upload.id);
    if (tiled && !upload.mipmaps) {
        UploadMipmaps(*picture);
        upload.mipmaps = true;
    }
    // The GPU has them now; a picture read from a file reads them again if
    // they are asked for (its mipmaps, first drawn untiled and later tiled).
    picture->ReleasePixels();
    UseTiling(tiled);
    return upload.id;
}

// A picture not bound yet counts as not opaque, so ask after Bind.
bool TextureCache::IsOpaque(const Texture* picture) const {
    auto it = _gpu.find(picture);
    return it != _gpu.end() && it->second.id && it->second.opaque;
}

void TextureCache::Collect() {
    ++_frame;
    for (auto it = _gpu.begin(); it != _gpu.end();) {
        if (it->second.picture.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = _gpu.erase(it);
        } else {
            ++it;
        }
    }
}

// Has to run before Collect ends the frame: a picture loaded in frame 7 is stamped 7, and once
// _frame is 8 that stamp no longer matches and the cache would let go of it.
void TextureCache::KeepOnlyAsked() {
    for (auto it = _files.begin(); it != _files.end();) {
        File& file = it->second;
        if (file.askedIn != _frame)
            file.kept.reset();
        // Missing files keep their entry so they are not looked for again; a picture held
        // elsewhere keeps its own so Load can find it.
        if (!file.missing && file.picture.expired())
            it = _files.erase(it);
        else
            ++it;
    }
}

unsigned TextureCache::White() {
    if (!_white) {
        const unsigned char white[4] = {255, 255, 255, 255};
        _white = MakeTexture(1, 1, white);
    }
    glBindTexture(GL_TEXTURE_2D, _white);
    return _white;
}

} // namespace engine
