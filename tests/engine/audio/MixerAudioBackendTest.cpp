/*
 * Plays generated tones through the SDL2_mixer backend, which needs no sound device here. The
 * fixture picks the driver through the environment before starting Audio, and the tests pair real
 * sleeps with world steps, because the mixer follows wall time while the world moves only when
 * stepped.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// The real mixer on SDL's dummy driver, which consumes samples in real time.
class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The driver variable must be set by now, since SDL reads it when its audio starts.
        Audio::Init(false);
        if (Audio::IsSilent())
            GTEST_SKIP() << "no SDL audio driver on this machine";
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // Runs before the fixture's world is destroyed, so Audio shuts down while the sources
        // still exist.
        Audio::Shutdown();
        ::unsetenv("SDL_AUDIODRIVER");
    }
    // Seconds of wall time until the source stops, stepping the world as a game would.
    double WallSecondsUntilSilent(double timeout) {
        auto start = Clock::now();
        while (source->IsPlaying() && Clock::now() - start < std::chrono::duration<double>(timeout)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            world.Step(0.005);
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    World world;
    AudioSource* source = nullptr;
};

TEST_F(MixerAudioBackendTest, PlaysAClipToItsEndLoopsAndStops) {
    EXPECT_STREQ(Audio::Backend().Name(), "sdl2_mixer/dummy");
    source->clip = {"", AudioClip::Tone("beep", 440, 0.3f)};
    source->volume = 0.5f;
    AudioListener::SetVolume(0.5f);
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
    double took = WallSecondsUntilSilent(5.0);
    EXPECT_FALSE(source->IsPlaying());
    // The tone lasts 0.3 s: the lower bound rules out a clip cut off at once, the upper one leaves
    // room for a slow machine.
    EXPECT_GT(took, 0.2);
    EXPECT_LT(took, 3.0);
    AudioListener::SetVolume(1.0f);

    source->loop = true;
    source->Play();
    // More than twice the clip's length, so without looping it would have ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    world.Step(0.7);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    // More voices than the first channels: the backend adds channels.
    std::vector<AudioSource*> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(GameObject::Create("Voice")->AddComponent<AudioSource>());
        // Two seconds keep the first voices sounding while the rest are started.
        many.back()->clip = {"", AudioClip::Tone("hum", 220, 2.0f)};
        many.back()->Play();
    }
    for (AudioSource* s : many)
        EXPECT_TRUE(s->IsPlaying());
}

TEST_F(MixerAudioBackendTest, FallsBackToTheDummyDriverWithALoggedLine) {
    LogCapture log;
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::Init(false);
    EXPECT_TRUE(log.Contains("audio: no sound device"));
    EXPECT_STREQ(Audio::Backend().Name(), "sdl2_mixer/dummy");
    Audio::Init(true);
    EXPECT_TRUE(Audio::IsSilent());
}

} // namespace
