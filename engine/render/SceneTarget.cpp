/*
 * Keeps an offscreen picture for the 3D scene and puts it on the window. Begin binds the
 * framebuffer, remaking it when the size or the samples asked for change; the caller draws, and
 * End copies the result to framebuffer 0. With multisampling there are two sets of buffers: _draw
 * takes the samples and _resolve holds the single-sampled texture the stretch reads. End is meant
 * to follow a Begin that returned true, as it relies on the buffers made there.
 */
#include "engine/render/SceneTarget.h"

#include "engine/core/Log.h"
#include "engine/render/GlTexture.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace engine {
namespace {

// One triangle over the whole window; the picture's texels map onto it as a
// blit would map them.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vUv); }
)";

// A unit no other pass binds a texture or sampler to.
constexpr int kStretchUnit = 2;

} // namespace

SceneTarget::~SceneTarget() {
    if (!Window::HasCurrentContext())
        return;
    Free(_draw);
    Free(_resolve);
    if (_vao)
        glDeleteVertexArrays(1, &_vao);
}

bool SceneTarget::Build() {
    _stretch.Define("scene stretch", kStretchVertex, kStretchFragment,
                    [this](const ShaderProgram& p) { _pictureU = p.Uniform("uPicture"); });
    // Core GL profiles refuse to draw without a vertex array bound, even when the shader reads no
    // attributes. The test keeps a second Build from leaking the first array.
    if (!_vao)
        glGenVertexArrays(1, &_vao);
    return true;
}

void SceneTarget::Free(Buffers& b) {
    if (b.framebuffer)
        glDeleteFramebuffers(1, &b.framebuffer);
    // Textures and renderbuffers have separate names in GL, so the flag must still say which kind
    // this colour is. That is why the reset to zeros comes last; it also makes freeing twice
    // harmless.
    if (b.color)
        (b.texture ? glDeleteTextures : glDeleteRenderbuffers)(1, &b.color);
    if (b.depth)
        glDeleteRenderbuffers(1, &b.depth);
    b = {};
}

// Overwrites the names in b, so b has to be empty on entry. On failure everything made so far is
// freed and b is empty again; either way framebuffer 0 is left bound.
bool SceneTarget::MakeBuffers(Buffers& b, glm::ivec2 size, int samples, bool depth) {
    b.texture = samples <= 1;
    if (b.texture) {
        b.color = MakeRgbaTexture(size.x, size.y, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glGenRenderbuffers(1, &b.color);
        glBindRenderbuffer(GL_RENDERBUFFER, b.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    }
    if (depth) {
        glGenRenderbuffers(1, &b.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
        // Zero samples asks for ordinary storage. Colour and depth must have the same number of
        // samples, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8,
                                         size.x, size.y);
    }
    glGenFramebuffers(1, &b.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    if (b.texture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.color, 0);
    else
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
    // The old buffers go first, so old and new are not held in memory together.
    Free(_draw);
    Free(_resolve);
    _size = {0, 0};
    _samples = 0;
    if (samples > 1) {
        GLint most = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // More samples than the driver offers are cut to its limit: 8 asked with a limit of 4
        // gives 4. With a limit of 1 there is nothing to multisample and the plain target below is
        // made.
        int use = std::min(samples, int(most));
        if (use > 1 && MakeBuffers(_draw, size, use, true) && MakeBuffers(_resolve, size, 1, false)) {
            _size = size;
            _samples = use;
            return true;
        }
        // The first set may have succeeded before the second failed, so both are freed before
        // falling back.
        Free(_draw);
        Free(_resolve);
        if (!_refusedSamples)
            Log::Info("SceneTarget: {}x multisampling is not available here; drawing without it", samples);
        // Remembered for the life of the target: Begin then asks for one sample, and the refused
        // setup is not tried again at each resize.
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
    // Compares with what was asked for, not what was granted. If 8 samples were cut to 4, a
    // comparison with _samples would remake the target every frame. After a failed Make the
    // framebuffer is 0, so the next call tries again.
    if (!_draw.framebuffer || _size != size || _asked != samples) {
        _asked = samples;
        if (!Make(size, _refusedSamples ? 1 : samples))
            return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _draw.framebuffer);
    return true;
}

void SceneTarget::End(glm::ivec2 windowSize) {
    // The scissor box would clip the resolving blit as well as the stretch.
    glDisable(GL_SCISSOR_TEST);
    unsigned picture = _draw.color;
    if (_samples > 1) {
        // Samples resolve only between pictures of one size (and, on GLES, of one format).
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _draw.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolve.framebuffer);
        glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        picture = _resolve.color;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // See-through meshes change the alpha stored in the picture; with blending on, the window's
    // old pixels could show through.
    glDisable(GL_BLEND);
    _stretch.Use();
    glUniform1i(_pictureU, kStretchUnit);
    glActiveTexture(GL_TEXTURE0 + kStretchUnit);
    glBindTexture(GL_TEXTURE_2D, picture);
    // Pixel for pixel when nothing is stretched.
    const GLint filter = _size == windowSize ? GL_NEAREST : GL_LINEAR;
    // The filter belongs to the texture, and the window's size can change while the texture stays,
    // so it is set each time.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(_vao);
    // Vertices 0, 1 and 2 get the corners (0,0), (2,0) and (0,2), which become (-1,-1), (3,-1) and
    // (-1,3) on screen. The part inside the window has uv from 0 to 1.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace engine
