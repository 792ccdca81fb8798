#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/image/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/Window.h"
#include "engine/services/Device.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// A real window on SDL's offscreen driver (an EGL context on the software
// rasteriser) with the renderer installed, and helpers that build scenes.
// It draws at the top quality level, where the scene has the window's own
// pixels, so that sizes on screen are exact.
class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override { Open(false); }
    void TearDown() override {
        if (!tempDir.empty())
            std::filesystem::remove_all(tempDir);
    }

    void Open(bool gles) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Window::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.gles = gles;
        window = engine::Window::Open(options);
        ASSERT_TRUE(window) << "no offscreen GL window";
        renderer = engine::Renderer::Install(*window);
        ASSERT_TRUE(renderer);
        engine::Device::SetQualityLevel(engine::Device::QualityLevelCount - 1);
        // The game's font, wherever a test puts its content root.
        renderer->Texts().SetDefaultFont(SCHOOLDAY_CONTENT_DIR "/Fonts/wqy-microhei.ttc");
    }

    // A folder of this test's own, removed afterwards.
    const std::filesystem::path& TempDir() {
        if (tempDir.empty()) {
            tempDir = std::filesystem::temp_directory_path() /
                      ("schoolday-render-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(tempDir);
        }
        return tempDir;
    }

    engine::Camera* MakeCamera(glm::vec3 position = {0, 0, -5}, float fov = 60.0f, int priority = 0,
                               engine::Color clear = {0, 0, 1, 1}) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->GetTransform().SetPosition(position);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->fieldOfView = fov;
        cam->priority = priority;
        cam->clearColor = clear;
        return cam;
    }

    engine::MeshRenderer* MakeMesh(engine::PrimitiveType kind, glm::vec3 position, engine::Color color) {
        engine::GameObject* go = engine::GameObject::Create("Mesh");
        go->GetTransform().SetPosition(position);
        auto* mr = go->AddComponent<engine::MeshRenderer>();
        mr->mesh = kind;
        mr->material.color = color;
        return mr;
    }

    // A frame drawn and read back.
    std::shared_ptr<engine::Texture> Frame() {
        world.Step(1.0 / 60);
        return renderer->Capture();
    }

    static Rgb At(const engine::Texture& t, int x, int y) {
        uint32_t p = t.At(x, y);
        return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 8) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // Pixels of a row (or column) that are not the background, from first to last.
    static int Span(const engine::Texture& t, Rgb background, int line, bool row) {
        int first = -1, last = -1;
        int n = row ? t.Width() : t.Height();
        for (int i = 0; i < n; ++i)
            if (!Near(row ? At(t, i, line) : At(t, line, i), background, 24)) {
                first = first < 0 ? i : first;
                last = i;
            }
        return first < 0 ? 0 : last - first + 1;
    }
    // Pixels inside [x0, x1) x [y0, y1) that are not the background.
    static int Count(const engine::Texture& t, Rgb background, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Near(At(t, x, y), background, 24) ? 0 : 1;
        return n;
    }

    // Pixels of two pictures of the same size that differ by more than tolerance.
    static int Differing(const engine::Texture& a, const engine::Texture& b, int tolerance) {
        int n = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                n += Near(At(a, x, y), At(b, x, y), tolerance) ? 0 : 1;
        return n;
    }

    // Declared before the world: the window outlives it.
    std::unique_ptr<engine::Window> window;
    engine::World world;
    engine::Renderer* renderer = nullptr;
    engine::LogCapture log;
    std::filesystem::path tempDir;
};
