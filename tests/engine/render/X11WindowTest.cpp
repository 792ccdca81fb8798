#include "RenderTest.h"

#include "engine/input/Input.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

using namespace engine;

namespace {

// The same scene drawn in a real X11 window on Xvfb (in a child process of
// this test program, started by xvfb-run) and in the offscreen window.
constexpr const char* kChildEnv = "SCHOOLDAY_X11_SHOT";

void MakeScene() {
    GameObject* cam = GameObject::Create("Camera");
    cam->GetTransform().SetPosition({1, 2, -5});
    cam->GetTransform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({40, 30, 0});
    for (auto kind : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule}) {
        GameObject* go = GameObject::Create("Mesh");
        go->GetTransform().SetPosition({float(int(kind)) * 1.5f - 1.5f, 0, 0});
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->mesh = kind;
        mr->material.color = {0.9f, 0.4f, 0.2f, 1};
        mr->outlined = kind == PrimitiveType::Sphere;
    }
}

bool DrawScene(const std::string& driver, const std::string& path) {
    ::setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    Window::Options options;
    options.width = 320;
    options.height = 240;
    auto window = Window::Open(options);
    if (!window)
        return false;
    World world;
    Renderer* renderer = Renderer::Install(*window);
    MakeScene();
    // A few frames, so the window's own X events go through the input service.
    world.RunFor(0.1);
    return renderer && renderer->Screenshot(path);
}

} // namespace

TEST(X11WindowTest, AnXvfbWindowDrawsWhatTheOffscreenWindowDraws) {
    if (const char* shot = std::getenv(kChildEnv)) {
        ASSERT_TRUE(DrawScene("x11", shot));
        return;
    }
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run on this machine";
    auto dir = std::filesystem::temp_directory_path() / ("schoolday-x11-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string offscreen = (dir / "offscreen.png").string(), x11 = (dir / "x11.png").string();
    ASSERT_TRUE(DrawScene("offscreen", offscreen));

    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // SDL's X11 backend keeps a D-Bus connection whose memory leak checkers report.
    std::string suppressions = (dir / "lsan.supp").string();
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    std::string command = std::string(kChildEnv) + "='" + x11 + "' LSAN_OPTIONS=suppressions='" +
                          suppressions + "' xvfb-run -a -s '-screen 0 640x480x24' '" + self +
                          "' --gtest_filter=X11WindowTest.* >'" + (dir / "child.log").string() + "' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    auto a = Texture::FromFile(offscreen), b = Texture::FromFile(x11);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->Width(), b->Width());
    ASSERT_EQ(a->Height(), b->Height());
    int differing = 0;
    for (size_t i = 0; i < a->Pixels().size(); ++i)
        differing += std::abs(int(a->Pixels()[i]) - int(b->Pixels()[i])) > 2;
    EXPECT_EQ(differing, 0);
    // And the picture is not empty: the clear colour does not fill it.
    EXPECT_NE(a->At(160, 120), a->At(0, 0));
    std::filesystem::remove_all(dir);
}
