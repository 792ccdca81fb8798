#include "RenderTest.h"

#include "engine/render/TextureCache.h"
#include "engine/serialize/Resources.h"

#include <fstream>

using namespace engine;

namespace {

// A unit quad filling most of the view, with pictures from a content folder.
class TextureRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Resources::SetContentRoot(TempDir());
        MakeCamera({0, 0, -1.2f}, 60);
        quad = MakeMesh(PrimitiveType::Quad, {0, 0, 0}, Color::White());
    }
    void WritePicture(const std::string& path, int w, int h, std::vector<uint8_t> rgba) {
        std::filesystem::path file = TempDir() / path;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(Texture(w, h, std::move(rgba)).WritePng(file.string()));
    }
    // The colours at the middle of the four quarters: top-left, top-right, bottom-left, bottom-right.
    std::vector<Rgb> Quarters() {
        auto shot = Frame();
        return {At(*shot, 120, 80), At(*shot, 200, 80), At(*shot, 120, 160), At(*shot, 200, 160)};
    }
    static void ExpectColours(const std::vector<Rgb>& got, const std::vector<Rgb>& want, const char* what) {
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(Near(got[i], want[i], 10)) << what << " quarter " << i << " " << got[i];
    }
    MeshRenderer* quad = nullptr;
};

const Rgb kR{255, 0, 0}, kG{0, 255, 0}, kB{0, 0, 255}, kW{255, 255, 255};

} // namespace

TEST_F(TextureRenderTest, PicturesShowUprightAndUnmirroredAndTintedByTheColour) {
    // Quarters of 4x4 pixels: red, green over blue, white.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Rgb c = y < 4 ? (x < 4 ? kR : kG) : (x < 4 ? kB : kW);
            rgba.insert(rgba.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
        }
    WritePicture("Textures/Quarters.png", 8, 8, rgba);
    quad->SetTexture("Textures/Quarters");
    ExpectColours(Quarters(), {kR, kG, kB, kW}, "as painted");
    quad->material.color = {1, 0, 0, 1};
    ExpectColours(Quarters(), {kR, {0, 0, 0}, {0, 0, 0}, kR}, "tinted red");
}

TEST_F(TextureRenderTest, ATiledPictureRepeatsEveryTileSizeMetresAtTheObjectsScale) {
    // Black on the left half, white on the right.
    std::vector<uint8_t> rgba;
    for (int x = 0; x < 8; ++x)
        rgba.insert(rgba.end(),
                    {uint8_t(x < 4 ? 0 : 255), uint8_t(x < 4 ? 0 : 255), uint8_t(x < 4 ? 0 : 255), 255});
    WritePicture("Textures/Halves.png", 8, 1, rgba);
    quad->SetTexture("Textures/Halves");
    // Copies of the picture across the middle row, counted by their dark-to-light steps.
    auto copies = [&] {
        auto shot = Frame();
        int steps = 0;
        bool light = false;
        for (int x = 60; x < 260; ++x) {
            const bool now = At(*shot, x, kHeight / 2).r > 128;
            steps += now && !light ? 1 : 0;
            light = now;
        }
        return steps;
    };
    EXPECT_EQ(copies(), 1) << "untiled, once over the mesh";
    quad->material.tileSize = 0.25f;
    EXPECT_EQ(copies(), 4);
    // Half as wide: the copies keep their 0.25 m, so half as many fit.
    quad->GetTransform().SetLocalScale({0.5f, 1, 1});
    EXPECT_EQ(copies(), 2);
}

TEST_F(TextureRenderTest, TexturesSwapAtRunTimeAndUnusedUploadsAreFreed) {
    WritePicture("Textures/Red.png", 1, 1, {255, 0, 0, 255});
    WritePicture("Textures/Blue.png", 1, 1, {0, 0, 255, 255});
    quad->SetTexture("Textures/Red.png");
    ExpectColours(Quarters(), {kR, kR, kR, kR}, "red");
    quad->SetTexture("Textures/Blue.png");
    ExpectColours(Quarters(), {kB, kB, kB, kB}, "blue");
    // A picture made at run time wins over the path until it is taken away.
    auto green = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{0, 255, 0, 255});
    quad->SetPicture(green);
    ExpectColours(Quarters(), {kG, kG, kG, kG}, "green");
    size_t uploads = renderer->Textures().GpuCount();
    quad->SetPicture(nullptr);
    green.reset();
    ExpectColours(Quarters(), {kB, kB, kB, kB}, "blue again");
    world.Step(1.0 / 60);
    EXPECT_EQ(renderer->Textures().GpuCount(), uploads - 1) << "the green upload is freed with its picture";
    quad->SetTexture("");
    ExpectColours(Quarters(), {kW, kW, kW, kW}, "no picture");
}

TEST_F(TextureRenderTest, BrokenOrMissingPicturesAreLoggedOnceAndDrawnInPlainColour) {
    std::filesystem::create_directories(TempDir() / "Textures");
    std::ofstream(TempDir() / "Textures/Broken.png") << "\x89PNG\r\n\x1a\n then nothing useful";
    const char* cases[] = {"Textures/Broken.png", "Textures/Missing.png"};
    quad->material.color = {0, 1, 0, 1};
    for (const char* path : cases) {
        quad->SetTexture(path);
        ExpectColours(Quarters(), {kG, kG, kG, kG}, path);
        world.RunFor(0.2);
        EXPECT_EQ(log.Count(path), 1) << path;
        EXPECT_TRUE(log.ContainsError(path));
    }
    // A picture that is not RGBA-sized is refused as well, without a crash.
    auto odd = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(5, 0));
    EXPECT_EQ(odd->Width(), 0);
    quad->SetPicture(odd);
    ExpectColours(Quarters(), {kG, kG, kG, kG}, "empty picture");
    EXPECT_TRUE(log.ContainsError("do not make a 4x4"));
}

// A picture read from a file keeps no copy of its pixels once the GPU has
// them; asked for them, it reads the file again. A picture made in memory
// keeps its own, and one whose file went away reads as empty, logged.
TEST_F(TextureRenderTest, APictureFromAFileLetsItsPixelsGoOnceDrawnAndReadsThemAgainWhenAsked) {
    WritePicture("Textures/Red.png", 2, 1, {255, 0, 0, 255, 255, 0, 0, 128});
    std::shared_ptr<Texture> red = renderer->Textures().Load("Textures/Red.png");
    ASSERT_TRUE(red);
    quad->SetPicture(red);
    ExpectColours(Quarters(), {kR, kR, kR, kR}, "red");
    EXPECT_TRUE(red->PixelsReleased());
    EXPECT_EQ(red->At(1, 0), 0xff000080u);
    EXPECT_EQ(red->Pixels(), (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 128}));

    auto green = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{0, 255, 0, 255});
    quad->SetPicture(green);
    ExpectColours(Quarters(), {kG, kG, kG, kG}, "green");
    EXPECT_FALSE(green->PixelsReleased());

    red->ReleasePixels();
    std::filesystem::remove(TempDir() / "Textures/Red.png");
    EXPECT_EQ(red->At(0, 0), 0u);
    EXPECT_TRUE(red->Pixels().empty());
    EXPECT_TRUE(log.ContainsError("Textures/Red.png"));
}

// The cache keeps a picture for its path until a new scene is drawn without
// asking for it; a picture something else still holds stays the one shared.
TEST_F(TextureRenderTest, APictureTheNextSceneDoesNotDrawIsLetGoWithItsUpload) {
    WritePicture("Textures/Red.png", 1, 1, {255, 0, 0, 255});
    WritePicture("Textures/Blue.png", 1, 1, {0, 0, 255, 255});
    WritePicture("Textures/Green.png", 1, 1, {0, 255, 0, 255});
    TextureCache& textures = renderer->Textures();
    std::shared_ptr<Texture> held = textures.Load("Textures/Green.png"); // as an image on screen holds it
    std::weak_ptr<Texture> red = textures.Load("Textures/Red.png");
    quad->SetTexture("Textures/Red.png");
    ExpectColours(Quarters(), {kR, kR, kR, kR}, "red");
    quad->SetTexture("Textures/Blue.png");
    ExpectColours(Quarters(), {kB, kB, kB, kB}, "blue");
    world.RunFor(0.5);
    EXPECT_FALSE(red.expired()) << "kept while the scene that drew it is shown";
    const size_t uploads = textures.GpuCount();

    world.SetBuildOrder({"Next"});
    world.SetSceneLoader([this](Scene&) {
        MakeCamera({0, 0, -1.2f}, 60);
        MakeMesh(PrimitiveType::Quad, {0, 0, 0}, Color::White())->SetTexture("Textures/Blue.png");
    });
    world.LoadScene(0);
    world.Step(1.0 / 60);
    ExpectColours(Quarters(), {kB, kB, kB, kB}, "blue in the next scene");
    EXPECT_TRUE(red.expired());
    EXPECT_EQ(textures.GpuCount(), uploads - 1) << "the red upload is freed with its picture";
    EXPECT_EQ(textures.Load("Textures/Green.png"), held);
    quad = nullptr;
}
