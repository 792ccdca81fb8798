#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/serialize/Resources.h"
#include "engine/storage/Prefs.h"
#include "game/GameTypes.h"
#include "game/ads/Callbacks.h"

#include <gtest/gtest.h>
#include <string>

namespace testing_support {

// The shipped game started at its splash scene, on the shipped content, with
// a fresh saved state and no sound device, stepped at 60 frames a second.
class ShippedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Audio::Shutdown();
        game::RegisterGameTypes();
        engine::Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
        ASSERT_TRUE(engine::Resources::Install(world));
        world.LoadScene(0);
        world.Step(0.0); // the splash scene loads at the end of this frame
    }
    void TearDown() override { game::Callbacks::AdType.reset(); }

    static std::string Scene() { return engine::SceneManager::GetActiveScene().Name(); }
    double Now() { return world.GetTime().time; }

    // Runs until that scene is loaded, for at most 10 s.
    bool ReachScene(const std::string& name) {
        return world.RunUntil([&] { return Scene() == name; }, 10.0, 1.0 / 60);
    }
    // The same, failing the test on a timeout; the game time it took.
    double WaitForScene(const std::string& name) {
        double start = Now();
        EXPECT_TRUE(ReachScene(name)) << "still in " << Scene();
        return Now() - start;
    }

    engine::World world;
};

} // namespace testing_support
