/*
 * Drives audio sources against the silent backend, where a voice moves on only as the world steps,
 * so playing times can be checked to the frame without a sound device. Each test gives the source
 * a generated tone, plays it, steps the world, and then compares what the source reports with the
 * voices the backend still holds. Master volume and time scale are static state that outlives a
 * world, so the tests put them back.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Plays its source from Update once, to start a sound in the middle of a frame.
struct PlayInUpdate : Behaviour {
    AudioSource* source = nullptr;
    bool done = false;
    void Update() override {
        // The flag keeps starters left over from earlier cases quiet; they stay in the world and
        // would otherwise restart the source in later frames.
        if (!done && source) {
            source->Play();
            done = true;
        }
    }
};

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::Shutdown();
        AudioListener::SetVolume(1.0f);
        speaker = GameObject::Create("Speaker");
        source = speaker->AddComponent<AudioSource>();
    }
    void TearDown() override { AudioListener::SetVolume(1.0f); }

    // The cast is to a reference, so any other backend throws std::bad_cast instead of giving a
    // null pointer.
    static SilentAudioBackend& Silent() { return dynamic_cast<SilentAudioBackend&>(Audio::Backend()); }
    // Makes a new clip object on each call, so two clips of equal length are still different clips
    // to a source.
    static AudioClipRef Clip(float seconds) { return {"", AudioClip::Tone("tone", 440, seconds)}; }

    World world;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, SilentBackendPlaysForExactlyTheClipLength) {
    struct Case {
        float seconds;
        double dt;
        int frames;
        bool fromUpdate;
        float timeScale;
    };
    const Case cases[] = {
        {0.5f, 0.1, 5, false, 1.0f},       {1.0f, 1.0 / 60, 60, false, 1.0f},
        {1.0f, 1.0 / 30, 30, false, 1.0f}, {0.3f, 0.02, 15, true, 1.0f},
        {1.0f, 1.0 / 30, 30, true, 1.0f},  {0.5f, 0.1, 5, false, 0.0f}, // sound ignores the time scale
        {0.5f, 0.1, 5, true, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at dt " << c.dt
                                        << (c.fromUpdate ? " from Update" : "") << " scale " << c.timeScale);
        // The same 0.5 s clip must take five steps of 0.1 s at scale 0 and at scale 3 alike.
        Time::SetTimeScale(c.timeScale);
        source->clip = Clip(c.seconds);
        if (c.fromUpdate) {
            auto* starter = GameObject::Create("Starter")->AddComponent<PlayInUpdate>();
            starter->source = source;
            world.Step(c.dt); // plays during this frame; none of its time counts
        } else {
            source->Play();
        }
        // Covers all steps but the last: for 0.5 s at 0.1 the source must still play after four
        // and be done after the fifth.
        for (int i = 1; i < c.frames; ++i) {
            world.Step(c.dt);
            ASSERT_TRUE(source->IsPlaying()) << "ended after " << i << " frames";
        }
        world.Step(c.dt);
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_TRUE(Silent().Voices().empty());
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, LoopPlaysOnUntilStoppedAndPlayRestartsFromTheStart) {
    source->clip = Clip(0.2f);
    source->loop = true;
    source->Play();
    world.RunFor(1.05, 0.05);
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(Silent().Voices().size(), 1u);
    // 1.05 s is five rounds of 0.2 s and 0.05 s into the sixth.
    EXPECT_NEAR(Silent().Voices()[0].position, 0.05, 1e-5);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Silent().Voices().empty());

    source->loop = false;
    source->clip = Clip(0.5f);
    source->Play();
    world.RunFor(0.3, 0.1);
    source->Play(); // from the start again: 0.5 s more
    // By now 0.7 s have passed since the first Play, so a 0.5 s clip that had not been restarted
    // would have ended.
    world.RunFor(0.4, 0.1);
    EXPECT_TRUE(source->IsPlaying());
    world.Step(0.1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StoppedByDisableDestroyAndClipChange) {
    source->clip = Clip(2.0f);
    source->Play();
    speaker->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    // Disabling removes the voice at once, with no step in between.
    EXPECT_TRUE(Silent().Voices().empty());
    source->Play(); // not while disabled
    EXPECT_FALSE(source->IsPlaying());

    // playOnAwake plays again when the object comes back.
    speaker->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());

    // Another clip stops the source at once; the voice goes at the end of the frame.
    source->clip = Clip(2.0f);
    EXPECT_FALSE(source->IsPlaying());
    world.Step(0.1);
    EXPECT_TRUE(Silent().Voices().empty());

    source->Play();
    source->PlayOneShot(Clip(1.0f));
    EXPECT_EQ(Silent().Voices().size(), 2u);
    // Both the clip's voice and the one-shot's must go with the object; this is checked after a
    // step.
    Destroy(speaker);
    world.Step(0.1);
    EXPECT_TRUE(Silent().Voices().empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndCountAsPlaying) {
    source->clip = Clip(0.2f);
    source->Play();
    source->PlayOneShot(Clip(0.5f));
    source->PlayOneShot(Clip(0.5f));
    EXPECT_EQ(Silent().Voices().size(), 3u);
    // The clip's 0.2 s are over by now, and each one-shot has 0.2 s left.
    world.RunFor(0.3, 0.1);
    EXPECT_TRUE(source->IsPlaying()); // the clip has ended, the one-shots play on
    EXPECT_EQ(Silent().Voices().size(), 2u);
    // Stop ends the one-shots too, not just the clip.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Silent().Voices().empty());
}

TEST_F(AudioSourceTest, MasterVolumeScalesEveryVoiceAtOnce) {
    source->clip = Clip(5.0f);
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(Clip(5.0f), 0.5f);
    // Reads the voices afresh on every call, in the order they were played.
    auto gains = [&] {
        std::vector<float> g;
        for (auto& v : Silent().Voices())
            g.push_back(v.gain);
        return g;
    };
    // A one-shot's own scale multiplies the source's volume: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(gains(), (std::vector<float>{0.5f, 0.25f}));

    AudioListener::SetVolume(0.4f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.4f);
    ASSERT_EQ(gains().size(), 2u);
    // The master volume reaches voices without a step: 0.5 * 0.4 = 0.2, and 0.25 * 0.4 = 0.1 for
    // the one-shot.
    EXPECT_FLOAT_EQ(gains()[0], 0.2f);
    EXPECT_FLOAT_EQ(gains()[1], 0.1f);

    // A volume change on the source reaches its voices within the frame.
    source->volume = 1.0f;
    world.Step(0.1);
    EXPECT_FLOAT_EQ(gains()[0], 0.4f);
    source->mute = true;
    world.Step(0.1);
    EXPECT_EQ(gains(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(source->IsPlaying()); // muted is still playing

    // Values outside 0 to 1 are clamped. The 0.75 has to stay last, because the NaN check below
    // expects it to be kept.
    const std::pair<float, float> clamps[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.75f, 0.75f}};
    for (auto [in, out] : clamps) {
        AudioListener::SetVolume(in);
        EXPECT_FLOAT_EQ(AudioListener::Volume(), out) << in;
    }
    // NaN is ignored and leaves the volume as it was.
    AudioListener::SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.75f);
}

} // namespace
