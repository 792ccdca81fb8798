#include "engine/render/SceneTarget.h"

#include "engine/core/Log.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace engine {

SceneTarget::~SceneTarget() {
    if (!Window::HasCurrentContext())
        return;
    Free(_draw);
    Free(_resolve);
}

void SceneTarget::Free(Buffers& b) {
    if (b.framebuffer)
        glDeleteFramebuffers(1, &b.framebuffer);
    if (b.color)
        glDeleteRenderbuffers(1, &b.color);
    if (b.depth)
        glDeleteRenderbuffers(1, &b.depth);
    b = {};
}

bool SceneTarget::MakeBuffers(Buffers& b, glm::ivec2 size, int samples, bool depth) {
    glGenRenderbuffers(1, &b.color);
    glBindRenderbuffer(GL_RENDERBUFFER, b.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, size.x, size.y);
    if (depth) {
        glGenRenderbuffers(1, &b.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8,
                                         size.x, size.y);
    }
    glGenFramebuffers(1, &b.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        Free(b);
    return complete;
}

bool SceneTarget::Make(glm::ivec2 size, int samples) {
    Free(_draw);
    Free(_resolve);
    _size = {0, 0};
    _samples = 0;
    if (samples > 1) {
        GLint most = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        int use = std::min(samples, int(most));
        if (use > 1 && MakeBuffers(_draw, size, use, true) && MakeBuffers(_resolve, size, 1, false)) {
            _size = size;
            _samples = use;
            return true;
        }
        Free(_draw);
        Free(_resolve);
        if (!_refusedSamples)
            Log::Info("SceneTarget: {}x multisampling is not available here; drawing without it", samples);
        _refusedSamples = true;
    }
    if (!MakeBuffers(_draw, size, 1, true)) {
        Log::Error("SceneTarget: a {}x{} framebuffer is incomplete", size.x, size.y);
        return false;
    }
    _size = size;
    _samples = 1;
    return true;
}

bool SceneTarget::Begin(glm::ivec2 size, int samples) {
    samples = std::max(samples, 1);
    if (size.x <= 0 || size.y <= 0)
        return false;
    if (!_draw.framebuffer || _size != size || _asked != samples) {
        _asked = samples;
        if (!Make(size, _refusedSamples ? 1 : samples))
            return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _draw.framebuffer);
    return true;
}

void SceneTarget::End(glm::ivec2 windowSize) {
    glDisable(GL_SCISSOR_TEST);
    unsigned from = _draw.framebuffer;
    if (_samples > 1) {
        // Samples resolve only between pictures of one size (and, on GLES, of one format).
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _draw.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolve.framebuffer);
        glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        from = _resolve.framebuffer;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT,
                      _size == windowSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine
