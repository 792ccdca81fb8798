// Pictures a scene names, decoded ahead of their first draw and handed to
// the picture cache.

#include "engine/render/PictureAhead.h"
#include "engine/core/Log.h"
#include "engine/image/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/serialize/Resources.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

// Gives each test a content folder of its own with three readable pictures, a broken one and a
// sound. PictureAhead::Shared() outlives a test, so it is emptied on both sides of each.
class PictureAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("schoolday-ahead-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Pictures");
        std::filesystem::create_directories(root / "Sounds");
        before = Resources::ContentRoot();
        Resources::SetContentRoot(root);
        Write("Pictures/a.png", 4, 2);
        Write("Pictures/b.png", 8, 8);
        Write("Pictures/c.png", 2, 2);
        std::ofstream(root / "Pictures/broken.png") << "not a picture";
        std::ofstream(root / "Sounds/x.wav") << "RIFF";
        PictureAhead::Shared().Decode({}); // nothing left from another test
        PictureAhead::Shared().Decode({});
    }
    // Two empty calls are needed because a picture nobody took survives the first. The earlier
    // content root is put back before the folder is deleted, so it never names a missing one.
    void TearDown() override {
        PictureAhead::Shared().Decode({});
        PictureAhead::Shared().Decode({});
        Resources::SetContentRoot(before);
        std::filesystem::remove_all(root);
    }
    // Four bytes a pixel, all 200. A failed ASSERT here returns from Write only; the caller
    // carries on.
    void Write(const std::string& path, int w, int h) {
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 200);
        ASSERT_TRUE(Texture(w, h, std::move(rgba)).WritePng((root / path).string()));
    }

    std::filesystem::path root, before;
};

TEST_F(PictureAheadTest, ThePicturesAmongTheNamedPathsAreDecodedQuietlyAndHandedOverOnce) {
    LogCapture log;
    PictureAhead& ahead = PictureAhead::Shared();
    // Paths come with and without an extension, and both forms must find their file.
    ahead.Decode(
        {"Pictures/a", "Pictures/b.png", "Sounds/x", "Pictures/broken", "Pictures/missing", "Scenes/One"});
    EXPECT_EQ(ahead.Count(), 2u) << "a and b; the sound, the broken and the missing file are left";
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    TextureCache cache;
    std::shared_ptr<Texture> a = cache.Load("Pictures/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Width(), 4);
    EXPECT_EQ(ahead.Count(), 1u) << "taken by the cache";
    // Compares pointers: the second load must give the same object, not an equal copy.
    EXPECT_EQ(cache.Load("Pictures/a"), a) << "the cache keeps it";
    EXPECT_EQ(ahead.Take("Pictures/a"), nullptr) << "handed over once";

    // The broken file is reported by the draw that wants it, once.
    EXPECT_EQ(cache.Load("Pictures/broken"), nullptr);
    // Decode logged nothing for this file, so the single line comes from the cache's load.
    EXPECT_EQ(log.Count("Texture: cannot read"), 1);
}

TEST_F(PictureAheadTest, WhatASceneNamedAndNobodyTookStaysThroughTheNextSceneThenGoes) {
    PictureAhead& ahead = PictureAhead::Shared();
    ahead.Decode({"Pictures/a", "Pictures/b"});
    ahead.Decode({"Pictures/c", "Pictures/b"}); // b again: kept, not read twice
    // a and b are left from the first call and c is new; b, named twice, counts once.
    EXPECT_EQ(ahead.Count(), 3u);
    ahead.Decode({"Pictures/b"});
    EXPECT_EQ(ahead.Count(), 2u) << "a, named two scenes ago, went";
    EXPECT_EQ(ahead.Take("Pictures/a"), nullptr);
    // c was not in the last call but was in the one before, so it is still held.
    EXPECT_NE(ahead.Take("Pictures/c"), nullptr);
    EXPECT_NE(ahead.Take("Pictures/b"), nullptr);
}

} // namespace
