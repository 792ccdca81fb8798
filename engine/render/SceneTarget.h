#pragma once

#include "engine/render/ShaderProgram.h"

#include <glm/vec2.hpp>

namespace engine {

// Where the 3D scene is drawn when it cannot go straight into the window: a
// smaller picture (a render scale below 1) or a multisampled one, or both.
// End resolves the samples and stretches the picture over the window, which
// the UI is then drawn onto at full resolution. The stretch is drawn with a
// shader of its own: a scaled glBlitFramebuffer makes the software
// rasteriser compile one of its own shaders, which its shader cache never keeps.
class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The stretching shader, built at its first use or by BuildAhead.
    bool Build();
    // Builds the shader now; false when it was built.
    bool BuildAhead() { return _stretch.BuildAhead(); }

    // Binds a framebuffer of this size with up to this many samples, made
    // or remade as needed. False when none can be made: the caller then draws
    // into the window. Multisampling the driver refuses is dropped (logged
    // once) and the target made without it.
    bool Begin(glm::ivec2 size, int samples);
    // Resolves and stretches the picture onto the window's framebuffer.
    void End(glm::ivec2 windowSize);
    // Samples per pixel of the target in use.
    int Samples() const { return _samples; }

private:
    // A single-sampled colour is a texture (to stretch from); multisampled, a renderbuffer.
    struct Buffers {
        unsigned framebuffer = 0, color = 0, depth = 0;
        bool texture = false;
    };
    bool Make(glm::ivec2 size, int samples);
    static bool MakeBuffers(Buffers& b, glm::ivec2 size, int samples, bool depth);
    static void Free(Buffers& b);

    Buffers _draw;    // what the scene is drawn into
    Buffers _resolve; // the samples resolved into one picture to stretch
    ShaderProgram _stretch;
    int _pictureU = -1;
    unsigned _vao = 0; // none of the stretch's vertices come from a buffer
    glm::ivec2 _size{0};
    int _samples = 0;
    int _asked = 0;
    bool _refusedSamples = false;
};

} // namespace engine
