#pragma once

#include "engine/render/RenderStats.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace engine {

class FeedPass;
class ScenePass;
class Scene;
class SceneTarget;
class TextCache;
class Texture;
class TextureCache;
class UiPass;
class Window;
class World;

// Draws the current world into a window once per frame, in the render
// phase: the sun's shadow map, the 3D scene through the main camera (at the
// device's quality level: a fraction of the window's pixels, multisampled,
// within a draw distance), the UI over it at full resolution, then swaps.
// A per-world service that draws nothing until installed on a window;
// headless runs never install it. The window should outlive the world; if
// it closes first, the renderer stops drawing.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The current world's renderer drawing into window; null (logged) when
    // the shaders do not build.
    static Renderer* Install(Window& window);
    // The current world's installed renderer, or null (headless).
    static Renderer* Installed();

    // Draws the frame into the back buffer without presenting it.
    void DrawFrame();
    // Draws the frame and reads the back buffer (before any swap).
    std::shared_ptr<Texture> Capture();
    // Capture written as a PNG; false (logged) when it cannot be written.
    bool Screenshot(const std::string& path);

    // The window drawn into, or null when there is none (or it has closed).
    Window* GetWindow() const;
    TextCache& Texts() { return *_texts; }
    TextureCache& Textures() { return *_textures; }
    // Draw calls of the last frame drawn.
    int DrawCalls() const { return _stats.drawCalls; }
    // What the last frame drawn did: calls, renderers drawn, culled and instanced.
    const RenderStats& Stats() const { return _stats; }
    // Off draws every enabled renderer of the scene, seen or not, each looking
    // up the shadow map whether a shadow can reach it or not (to check culling).
    void SetCulling(bool on);
    // Lighting per pixel instead of per vertex.
    void SetPerPixelLighting(bool on);
    // The pixels and samples per pixel the last frame's 3D scene was drawn
    // with (the UI always has the window's own pixels).
    glm::ivec2 SceneSize() const { return _sceneSize; }
    int SceneSamples() const { return _sceneSamples; }

private:
    void Frame();
    bool Attach(Window& window);

    Window* _window = nullptr;
    uint64_t _windowSerial = 0;
    World* _world = nullptr;
    const Scene* _drawnScene = nullptr; // the active scene of the last frame drawn
    // GL objects, freed with the renderer while the window's context is current.
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<TextCache> _texts;
    std::unique_ptr<ScenePass> _scene;
    std::unique_ptr<SceneTarget> _target; // the scene at a render scale or multisampled
    std::unique_ptr<FeedPass> _feeds;     // cameras that draw into pictures
    std::unique_ptr<UiPass> _ui;
    glm::ivec2 _screen{0};
    RenderStats _stats;
    glm::ivec2 _sceneSize{0};
    int _sceneSamples = 1;
    bool _shown = false; // a frame has been shown
};

} // namespace engine
