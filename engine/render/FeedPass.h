#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <unordered_map>

namespace engine {

class CameraFeed;
class RenderScene;
class ScenePass;
class Texture;
class TextureCache;

// Draws each live camera feed into a framebuffer of its own size and hands
// the picture to the feed. Its GL objects live while the window's context does.
class FeedPass {
public:
    FeedPass() = default;
    ~FeedPass();
    FeedPass(const FeedPass&) = delete;
    FeedPass& operator=(const FeedPass&) = delete;

    // Returns the draw calls made; the default framebuffer is bound again after.
    int Draw(ScenePass& pass, RenderScene& scene, TextureCache& textures);

private:
    struct Target {
        unsigned framebuffer = 0, color = 0, depth = 0;
        glm::ivec2 size{0};
    };
    bool Ensure(Target& target, glm::ivec2 size);
    static void Free(Target& target);
    static std::shared_ptr<Texture> Read(glm::ivec2 size);

    std::unordered_map<const CameraFeed*, Target> _targets;
};

} // namespace engine
