#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/image/Texture.h"
#include "engine/input/Input.h"
#include "engine/render/CameraFeed.h"
#include "engine/render/FeedPass.h"
#include "engine/render/PictureAhead.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ScenePass.h"
#include "engine/render/SceneTarget.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiPass.h"
#include "engine/render/Window.h"
#include "engine/serialize/ContentPrefetch.h"
#include "engine/services/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiScreen.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

Renderer* gInstalled = nullptr;

} // namespace

Renderer::Renderer()
    : _world(&World::Current()), _textures(std::make_unique<TextureCache>()),
      _texts(std::make_unique<TextCache>()), _scene(std::make_unique<ScenePass>()),
      _target(std::make_unique<SceneTarget>()), _feeds(std::make_unique<FeedPass>()),
      _ui(std::make_unique<UiPass>()) {
    _world->AddSystem(FramePhase::Render, [this] { Frame(); });
}

Renderer::~Renderer() {
    if (gInstalled == this)
        gInstalled = nullptr;
    // Without the context the GL objects went with it; only memory is freed.
    if (_window && !Window::IsOpen(_windowSerial))
        Log::Error("Renderer: the window closed before the world");
}

Renderer* Renderer::Install(Window& window) {
    Renderer& r = World::Current().Service<Renderer>();
    if (!r.Attach(window))
        return nullptr;
    gInstalled = &r;
    // The window's events come in through the input service.
    World::Current().Service<Input>();
    return &r;
}

Renderer* Renderer::Installed() {
    if (!gInstalled || !World::HasCurrent() || gInstalled->_world != &World::Current())
        return nullptr;
    return gInstalled->GetWindow() ? gInstalled : nullptr;
}

Window* Renderer::GetWindow() const {
    return _window && Window::IsOpen(_windowSerial) ? _window : nullptr;
}

bool Renderer::Attach(Window& window) {
    if (GetWindow() == &window)
        return true;
    if (_window) {
        // Its GL objects belong to the first window's context.
        Log::Error("Renderer: this world already draws into another window");
        return false;
    }
    if (!_scene->Build() || !_ui->Build() || !_target->Build()) {
        Log::Error("Renderer: the shaders do not build; nothing will be drawn");
        return false;
    }
    // The pictures of a scene read ahead are decoded with it.
    _world->Service<ContentPrefetch>().Follow(
        [](const std::set<std::string>& named) { PictureAhead::Shared().Decode(named); });
    _window = &window;
    _windowSerial = window.Serial();
    _screen = window.Size();
    Canvas::SetScreenSize(_screen.x, _screen.y);
    return true;
}

void Renderer::DrawFrame() {
    Window* window = GetWindow();
    if (!window)
        return;
    glm::ivec2 size = window->Size();
    if (size != _screen && size.x > 0 && size.y > 0) {
        _screen = size;
        Canvas::SetScreenSize(size.x, size.y);
    }
    RenderScene& scene = _world->Service<RenderScene>();
    const RenderQuality& quality = RenderQuality::ForLevel(Device::QualityLevel());
    _scene->SetQuality(quality);
    _scene->SetPerPixelLighting(quality.perPixelLighting);
    const std::vector<UiDrawItem>& items = _world->Service<UiScreen>().DrawList();
    // A screen the UI hides wholly (a menu's backdrop) needs no 3D scene under it.
    const bool covered = UiPass::Covers(items, size);
    Camera* camera = scene.MainCamera();
    if (!covered || !CameraFeed::Live().empty())
        _scene->DrawShadows(scene, camera, *_textures);
    _feeds->Draw(*_scene, scene, *_textures);
    _sceneSize = {0, 0};
    _sceneSamples = 1;
    if (!covered) {
        // The scene goes straight into the window when it needs neither a
        // smaller picture nor samples and the window has a depth buffer, or
        // when no framebuffer can be made for it.
        const float scale = std::clamp(quality.renderScale, 0.1f, 1.0f);
        const glm::ivec2 inner = glm::max(glm::ivec2(glm::round(glm::vec2(size) * scale)), glm::ivec2(1));
        // Without a camera there is only the clear, made in the window itself.
        const bool aside = camera && (inner != size || quality.samples > 1 || !window->HasDepth()) &&
                           _target->Begin(inner, quality.samples);
        _scene->Draw(scene, camera, *_textures, aside ? inner : size,
                     aside ? float(inner.y) / float(size.y) : 1.0f);
        if (aside)
            _target->End(size);
        _sceneSize = aside ? inner : size;
        _sceneSamples = aside ? _target->Samples() : 1;
    }
    _stats = _scene->TakeStats();
    // The keyboard and controller focus gets a frame around it.
    UiRect focus;
    if (GameObject* focused = _world->Service<EventSystem>().Focused())
        if (auto* rect = focused->GetComponent<RectTransform>(); rect && focused->ActiveInHierarchy())
            focus = rect->GetScreenRect();
    _stats.drawCalls += _ui->Draw(items, focus, Toast::Current(), *_textures, *_texts, size);
}

void Renderer::SetCulling(bool on) {
    _scene->SetCulling(on);
}

void Renderer::SetPerPixelLighting(bool on) {
    _scene->SetPerPixelLighting(on);
}

void Renderer::Frame() {
    Window* window = GetWindow();
    if (!window)
        return;
    DrawFrame();
    window->Swap();
    _texts->EndFrame();
    // The first frame of a new scene (made while the old one is still there,
    // so never at its address) says which pictures the cache keeps.
    if (Scene* scene = &_world->ActiveScene(); scene != _drawnScene) {
        _textures->KeepOnlyAsked();
        _drawnScene = scene;
    }
    _textures->Collect();
    // After the first frame (the splash, shown as soon as it can be), each
    // frame builds one program not yet drawn with, so that the splash and
    // the loading panel pay for those the next scene draws.
    if (_shown && !_scene->BuildAhead())
        _target->BuildAhead();
    _shown = true;
}

std::shared_ptr<Texture> Renderer::Capture() {
    if (!GetWindow()) {
        Log::Error("Renderer: nothing to capture without a window");
        return nullptr;
    }
    DrawFrame();
    glm::ivec2 size = _screen;
    std::vector<uint8_t> rows(size_t(size.x) * size_t(size.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows run bottom-up; pictures top-down. The back buffer may hold no alpha.
    std::vector<uint8_t> pixels(rows.size());
    size_t stride = size_t(size.x) * 4;
    for (int y = 0; y < size.y; ++y) {
        const uint8_t* from = &rows[size_t(size.y - 1 - y) * stride];
        uint8_t* to = &pixels[size_t(y) * stride];
        for (size_t i = 0; i < stride; i += 4) {
            to[i] = from[i];
            to[i + 1] = from[i + 1];
            to[i + 2] = from[i + 2];
            to[i + 3] = 255;
        }
    }
    return std::make_shared<Texture>(size.x, size.y, std::move(pixels));
}

bool Renderer::Screenshot(const std::string& path) {
    std::shared_ptr<Texture> picture = Capture();
    if (!picture)
        return false;
    if (!picture->WritePng(path))
        return false;
    Log::Info("Renderer: screenshot {}", path);
    return true;
}

} // namespace engine
