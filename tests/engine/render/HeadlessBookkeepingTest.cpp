// What the render side keeps and accepts when nothing is drawn: a headless
// world runs level after level, so nothing may pile up.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/image/Texture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace engine;

TEST(HeadlessBookkeeping, RenderersThatGoTogetherLeaveNoEntries) {
    World world;
    RenderScene& scene = world.Service<RenderScene>();
    for (int round = 0; round < 3; ++round) {
        GameObject* level = world.CreateGameObject("Level");
        for (int i = 0; i < 118; ++i)
            world.CreateGameObject("Prop", level)->AddComponent<MeshRenderer>();
        world.Step(1.0 / 60);
        EXPECT_EQ(scene.RendererEntries(), 118u);
        // A single renderer goes on its own too.
        world.Destroy(level->GetTransform().Children().front()->GetGameObject());
        world.Step(1.0 / 60);
        EXPECT_EQ(scene.RendererEntries(), 117u);
        world.Destroy(level);
        world.Step(1.0 / 60);
        EXPECT_EQ(scene.RendererEntries(), 0u) << "round " << round;
    }
}

namespace {

// A PNG that is only a header: the signature and an IHDR claiming w x h
// pixels of the colour type (0 grey, 6 RGBA).
std::vector<uint8_t> PngHeader(uint32_t w, uint32_t h, uint8_t colourType) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(v >> shift));
    for (uint8_t b : {uint8_t(8), colourType, uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0),
                      uint8_t(0), uint8_t(0)})
        png.push_back(b);
    return png;
}

} // namespace

TEST(HeadlessBookkeeping, APictureBombIsRefusedFromItsHeader) {
    // Grey 30000 x 30000 passes the decoder's own limit and would take 3.6 GB as RGBA.
    for (auto [w, h, type] :
         {std::tuple{30000u, 30000u, uint8_t(0)}, std::tuple{16000u, 16000u, uint8_t(6)}}) {
        LogCapture log;
        std::vector<uint8_t> bomb = PngHeader(w, h, type);
        EXPECT_EQ(Texture::FromMemory(bomb.data(), bomb.size(), "bomb.png"), nullptr);
        std::string want = "Texture: cannot read 'bomb.png': " + std::to_string(w) + "x" + std::to_string(h) +
                           " pixels is larger than a picture may be";
        EXPECT_TRUE(log.ContainsError(want)) << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}
