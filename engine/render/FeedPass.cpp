/*
 * Renders camera feeds off screen and reads each picture back into a Texture in main memory. Draw
 * first drops the targets of feeds that are no longer live, then for each feed that needs a frame
 * it readies a target, runs the scene pass into it and hands the pixels to the feed. Targets are
 * kept between frames and rebuilt when a feed's size changes.
 */
#include "engine/render/FeedPass.h"

#include "engine/core/Log.h"
#include "engine/image/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFeed.h"
#include "engine/render/ScenePass.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <vector>

namespace engine {

FeedPass::~FeedPass() {
    // GL calls need a current context; once the window's is gone there is nothing left to delete
    // the names from.
    if (!Window::HasCurrentContext())
        return;
    for (auto& [feed, target] : _targets)
        Free(target);
}

void FeedPass::Free(Target& target) {
    if (target.framebuffer)
        glDeleteFramebuffers(1, &target.framebuffer);
    if (target.color)
        glDeleteTextures(1, &target.color);
    if (target.depth)
        glDeleteRenderbuffers(1, &target.depth);
    // Zeroed names make a second Free harmless and make Ensure build the target afresh.
    target = {};
}

bool FeedPass::Ensure(Target& target, glm::ivec2 size) {
    if (target.framebuffer && target.size == size)
        return true;
    Free(target);
    glGenTextures(1, &target.color);
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has level 0 alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("FeedPass: a {}x{} framebuffer is incomplete", size.x, size.y);
        // Leaves the target empty, so the next Draw tries again instead of reusing a broken
        // framebuffer.
        Free(target);
        return false;
    }
    target.size = size;
    return true;
}

// The bound framebuffer's pixels, top row first.
std::shared_ptr<Texture> FeedPass::Read(glm::ivec2 size) {
    const size_t stride = size_t(size.x) * 4;
    std::vector<uint8_t> rows(stride * size_t(size.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<uint8_t> pixels(rows.size());
    // GL returns the bottom row first, so rows are copied in reverse: at height 3, row 0 comes
    // from row 2.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&rows[size_t(size.y - 1 - y) * stride], stride, &pixels[size_t(y) * stride]);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255; // a photo is opaque
    return std::make_shared<Texture>(size.x, size.y, std::move(pixels));
}

int FeedPass::Draw(ScenePass& pass, RenderScene& scene, TextureCache& textures) {
    std::vector<CameraFeed*> live = CameraFeed::Live();
    // Targets of feeds switched off are freed.
    for (auto it = _targets.begin(); it != _targets.end();) {
        // The stored feed pointer may be stale here; it is compared as a key and not dereferenced.
        if (std::find(live.begin(), live.end(), it->first) == live.end()) {
            Free(it->second);
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
    int calls = 0;
    for (CameraFeed* feed : live) {
        Camera* camera = feed->GetCamera();
        // Fractions are cut off and each side is held to 1-4096: 0 becomes 1, and 5000 becomes
        // 4096.
        const glm::ivec2 size = glm::clamp(glm::ivec2(feed->size), glm::ivec2(1), glm::ivec2(4096));
        if (!camera || !camera->IsActiveAndEnabled() || feed->IsKept())
            continue;
        Target& target = _targets[feed];
        if (!Ensure(target, size))
            continue;
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        calls += pass.Draw(scene, camera, textures, size);
        // Read takes the bound framebuffer, so it must run before the default one is bound again.
        feed->SetFrame(Read(size));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return calls;
}

} // namespace engine
