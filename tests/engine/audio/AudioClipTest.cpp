/*
 * Checks how audio clips come into being and when their samples exist. A helper builds WAV bytes
 * in memory, and the tests either hand them straight to FromWav or write them to a scratch content
 * folder and go through Load, so both routes can be compared on the same input. Bad input has to
 * end in a named error and no clip, whether it is met directly or through a scene's clip field.
 * The tests that turn sound on do so with SDL's dummy driver, poll the decoding thread against a
 * deadline, and shut audio down before they finish.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Resources.h"
#include "support/ScratchFolder.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A PCM WAV file of a 440 Hz sine.
std::string Wav(int rate, int channels, int bits, double seconds) {
    // Rounded, not cut off, so a product just under a whole number does not lose a frame: 8000 Hz
    // for 0.25 s gives 2000 frames.
    auto frames = uint32_t(std::lround(rate * seconds));
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        // Half of full scale, which is the level the peak check on the loaded samples counts on.
        double v = 0.5 * std::sin(2 * M_PI * 440 * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                // WAV keeps 8-bit samples unsigned around 128: v = 0.5 gives 128 + 64 = 192, and v
                // = -0.5 gives 64.
                data.push_back(char(uint8_t(128 + std::lround(v * 127))));
            } else {
                // Wider samples are signed and little-endian, so the low byte goes first.
                auto s = int16_t(std::lround(v * 32767));
                data.push_back(char(s & 0xff));
                data.push_back(char((s >> 8) & 0xff));
            }
        }
    }
    // The braces build the string from a list of bytes. With parentheses, the two-byte form below
    // would mean a count and a fill character. Zero bytes are kept, because the pieces are joined
    // as strings with a length.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // Bytes in one frame across all channels: 2 channels of 16 bits make 4, so 22050 Hz comes to
    // 88200 bytes a second in the header.
    uint16_t block = uint16_t(channels * bits / 8);
    // The header is 44 bytes, and the RIFF size leaves out its own first 8, hence 36 plus the
    // data. The format code 1 is plain PCM.
    return "RIFF" + u32(uint32_t(36 + data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) +
           u16(uint16_t(channels)) + u32(uint32_t(rate)) + u32(uint32_t(rate) * block) + u16(block) +
           u16(uint16_t(bits)) + "data" + u32(uint32_t(data.size())) + data;
}

class AudioClipTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterAudioTypes(); }
    void SetUp() override {
        // The audio backend is shared by the whole process, so each test starts from a shut-down
        // one, even after a test that turned sound on and left early at a failed ASSERT.
        Audio::Shutdown();
        Resources::SetContentRoot(content.Path());
        // Names the one scene that Load asks for; a test writes Scenes/One.json itself before it
        // calls Load.
        Write("config/build.json", R"({"scenes": ["One"]})");
        Resources::Install(world);
    }
    void Write(const std::string& path, const std::string& bytes) { content.Write(path, bytes); }

    // Runs one frame between asking for the scene and handing it out, so callers look at objects
    // that have been through a step.
    Scene& Load() {
        world.LoadScene("One");
        world.Step(1.0 / 60);
        return world.ActiveScene();
    }

    // Declared first and therefore destroyed last: the world and the log capture are gone before
    // the folder is.
    testing_support::ScratchFolder content{"schoolday-audio"};
    World world;
    LogCapture log;
};

TEST_F(AudioClipTest, WavFilesOfEveryCommonFormatLoadWithTheirLength) {
    struct Case {
        int rate, channels, bits;
        double seconds;
    };
    const Case cases[] = {{8000, 1, 8, 0.25}, {22050, 2, 16, 0.5}, {44100, 2, 16, 1.0}, {48000, 1, 16, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch " << c.bits << " bit");
        std::string wav = Wav(c.rate, c.channels, c.bits, c.seconds);
        std::string error;
        auto clip = AudioClip::FromWav("sine", wav.data(), wav.size(), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_NEAR(clip->Length(), c.seconds, 1e-4);
        // Samples are interleaved at the fixed AudioClip::Channels, whatever the file had, so a
        // mono file has to be widened on loading.
        EXPECT_EQ(clip->Samples().size(), size_t(clip->Frames()) * AudioClip::Channels);
        // The sine survives conversion: its peak is about half of full scale.
        int16_t peak = 0;
        for (int16_t s : clip->Samples())
            peak = std::max<int16_t>(peak, int16_t(std::abs(s)));
        // The band has to take in the 8-bit case too, where one step is worth 256 on the 16-bit
        // scale.
        EXPECT_NEAR(peak, 16384, 1200);
    }
}

TEST_F(AudioClipTest, ToneHasItsLengthPitchAndFades) {
    auto clip = AudioClip::Tone("beep", 441, 0.5f, 0.25f);
    EXPECT_EQ(clip->Name(), "beep");
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
    const auto& s = clip->Samples();
    int crossings = 0, peak = 0;
    // Walks the left samples, two apart, and compares each with the one a frame earlier; a zero
    // counts as not negative.
    for (size_t i = 2; i < s.size(); i += 2) {
        crossings += (s[i - 2] < 0) != (s[i] < 0);
        peak = std::max(peak, std::abs(int(s[i])));
        ASSERT_EQ(s[i], s[i + 1]); // the same on both sides
    }
    // 441 Hz for 0.5 s is 220.5 periods, and two sign changes in each make 441.
    EXPECT_NEAR(crossings, 441, 3); // two a period, half a second
    EXPECT_NEAR(peak, 0.25 * 32767, 50);
    EXPECT_EQ(s.front(), 0);
    // The left sample of the last frame. The fade must have brought it near zero, against a peak
    // of about 8192, or the end would click.
    EXPECT_LT(std::abs(s[s.size() - 2]), 200);
    // A negative length still gives a clip, one with no frames, not a null pointer.
    EXPECT_EQ(AudioClip::Tone("none", 440, -1.0f)->Frames(), 0);
}

TEST_F(AudioClipTest, DamagedOrMissingFilesGiveAClearErrorAndNoClip) {
    // Cut to 30 bytes below, this ends inside the format chunk; the third case claims a huge RIFF
    // size and then stops at the chunk's name.
    std::string wav = Wav(22050, 1, 16, 0.2);
    const std::pair<std::string, std::string> cases[] = {
        {"not a sound at all", "not a readable WAV file"},
        {wav.substr(0, 30), "not a readable WAV file"},
        {"RIFF\xff\xff\xff\xffWAVEfmt ", "not a readable WAV file"},
    };
    for (auto& [bytes, message] : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav("bad", bytes.data(), bytes.size(), error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    Write("Sounds/broken.wav", "RIFF....garbage");
    // The last two point outside the content root and are refused as paths, which is a different
    // message from a file that is merely missing.
    const std::pair<std::string, std::string> paths[] = {
        {"Sounds/broken", "Sounds/broken: not a readable WAV file"},
        {"Sounds/missing", "Sounds/missing: no such sound file"},
        {"../outside", "../outside: not a content path"},
        {"/etc/passwd", "/etc/passwd: not a content path"},
    };
    for (auto& [path, message] : paths) {
        // Cleared on each pass so that an earlier path's error cannot satisfy this one's check.
        log.Clear();
        // This form of Load takes no error string; its message is looked for in the log.
        EXPECT_FALSE(AudioClip::Load(path));
        EXPECT_TRUE(log.ContainsError(message)) << path;
    }
}

// A file's clip knows its length from the header; with the silent backend
// nothing is decoded until the samples are asked for, and then they are
// those FromWav gives for the same bytes.
TEST_F(AudioClipTest, FileClipsAreDecodedOnlyWhenTheirSamplesAreWanted) {
    struct Case {
        int rate, channels, bits;
        double seconds;
    };
    const Case cases[] = {{8000, 1, 8, 0.25}, {22050, 2, 16, 0.5}, {48000, 1, 16, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch " << c.bits << " bit");
        std::string wav = Wav(c.rate, c.channels, c.bits, c.seconds);
        // Each case needs a path of its own, since loading a path again in the same world gives
        // the clip already there. The rates differ, so they serve as names.
        const std::string path = "Sounds/sine" + std::to_string(c.rate);
        Write(path + ".wav", wav);
        std::string error;
        auto clip = AudioClip::Load(path, error);
        ASSERT_TRUE(clip) << error;
        auto decoded = AudioClip::FromWav("sine", wav.data(), wav.size(), error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(clip->Frames(), decoded->Frames());
        // The order matters here: asking for the frame count must leave the clip undecoded, while
        // the Samples call below is what decodes it.
        EXPECT_FALSE(clip->IsDecoded());
        EXPECT_EQ(clip->Samples(), decoded->Samples());
        EXPECT_TRUE(clip->IsDecoded());
    }
}

// With sound on, a file's clip is decoded on the decoding thread as soon as
// it is loaded, before anything plays it.
TEST_F(AudioClipTest, WithSoundOnFileClipsAreDecodedAheadOnAThread) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL picks its driver from the environment, so the variable is set before this call; the
    // dummy driver needs no sound device.
    Audio::Init(false);
    // GTEST_SKIP returns from the test, so the variable has to be removed before it.
    if (Audio::IsSilent()) {
        ::unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "no SDL audio driver on this machine";
    }
    Write("Sounds/ahead.wav", Wav(22050, 2, 16, 0.5));
    auto clip = AudioClip::Load("Sounds/ahead");
    ASSERT_TRUE(clip);
    // The deadline turns a thread that never finishes into a failed check instead of a hang.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!clip->IsDecoded() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(clip->IsDecoded());
    EXPECT_EQ(clip->Samples().size(), size_t(clip->Frames()) * AudioClip::Channels);
    Audio::Shutdown();
    ::unsetenv("SDL_AUDIODRIVER");
}

// A long piece of music played at once, while the decoding thread is still
// busy with another, does not hold the frame: its voice counts as playing,
// waits for the thread, and starts at the first frame after its samples are
// ready; one stopped while it waits never sounds.
TEST_F(AudioClipTest, AClipPlayedBeforeItIsDecodedWaitsForTheThreadAndThenPlays) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::Init(false);
    if (Audio::IsSilent()) {
        ::unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "no SDL audio driver on this machine";
    }
    // Twenty seconds each, so decoding takes a while and the music cannot run out during the short
    // steps below.
    Write("Sounds/first.wav", Wav(11025, 1, 16, 20.0));
    Write("Sounds/music.wav", Wav(11025, 1, 16, 20.0));
    auto first = AudioClip::Load("Sounds/first");
    auto music = AudioClip::Load("Sounds/music");
    ASSERT_TRUE(first && music);
    auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
    auto* stopped = GameObject::Create("Stopped")->AddComponent<AudioSource>();
    source->clip = {"Sounds/music", music};
    stopped->clip = {"Sounds/music", music};
    source->volume = 0.5f;
    // On a fast machine the thread may already be done. The checks hold either way, and this only
    // words the failure message.
    const bool waited = !music->IsDecoded();
    source->Play();
    stopped->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(stopped->IsPlaying());
    // Stopped while its clip may still be undecoded, so there is a pending start that has to be
    // dropped.
    stopped->Stop();
    EXPECT_FALSE(stopped->IsPlaying());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!music->IsDecoded() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        world.Step(0.002);
        EXPECT_TRUE(source->IsPlaying());
    }
    ASSERT_TRUE(music->IsDecoded());
    // One more frame after the samples are ready gives the waiting voice its chance to start, and
    // would show it if the stopped one started too.
    world.Step(0.002);
    EXPECT_TRUE(source->IsPlaying()) << (waited ? "after waiting" : "decoded before it was played");
    EXPECT_FALSE(stopped->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    Audio::Shutdown();
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioClipTest, AFileThatGoesBadBeforeItIsDecodedPlaysAsSilenceOfItsLength) {
    std::string wav = Wav(22050, 1, 16, 0.2);
    Write("Sounds/late.wav", wav);
    auto clip = AudioClip::Load("Sounds/late");
    ASSERT_TRUE(clip);
    // Load has already taken the length from the header, and with the silent backend nothing is
    // decoded yet, so the later Samples call finds the file gone.
    fs::remove(content.Path() / "Sounds/late.wav");
    EXPECT_EQ(clip->Samples().size(), size_t(clip->Frames()) * AudioClip::Channels);
    // Every sample is zero, and the size check above has shown that the length still holds.
    EXPECT_EQ(std::count(clip->Samples().begin(), clip->Samples().end(), 0), long(clip->Samples().size()));
    EXPECT_TRUE(log.ContainsError("Sounds/late: cannot read the sound file; it plays as silence"));
}

TEST_F(AudioClipTest, ClipFieldsLoadFromContentPathsAndTones) {
    Write("Sounds/beep.wav", Wav(22050, 1, 16, 0.25));
    Write("Scenes/One.json", R"({"objects": [
        {"name": "File", "components": [{"type": "AudioSource", "clip": "Sounds/beep", "volume": 0.5}]},
        {"name": "Named", "components": [{"type": "AudioSource", "clip": "Sounds/beep.wav", "playOnAwake": false}]},
        {"name": "Tone", "components": [{"type": "AudioSource", "clip": {"tone": 880, "seconds": 0.1}, "loop": true}]},
        {"name": "None", "components": [{"type": "AudioSource"}]}]})");
    Scene& scene = Load();
    ASSERT_EQ(scene.RootObjects().size(), 4u);
    auto* file = scene.RootObjects()[0]->GetComponent<AudioSource>();
    auto* named = scene.RootObjects()[1]->GetComponent<AudioSource>();
    auto* tone = scene.RootObjects()[2]->GetComponent<AudioSource>();
    ASSERT_TRUE(file && file->clip && named && tone && tone->clip);
    EXPECT_EQ(file->clip.path, "Sounds/beep");
    EXPECT_NEAR(file->clip->Length(), 0.25, 1e-4);
    EXPECT_FLOAT_EQ(file->volume, 0.5f);
    EXPECT_TRUE(file->IsPlaying()); // playOnAwake
    EXPECT_FALSE(named->IsPlaying());
    EXPECT_TRUE(tone->loop);
    EXPECT_NEAR(tone->clip->Length(), 0.1, 1e-4);
    EXPECT_FALSE(scene.RootObjects()[3]->GetComponent<AudioSource>()->clip);
    // One clip per path and world.
    EXPECT_EQ(AudioClip::Load("Sounds/beep").get(), file->clip.Get());
}

TEST_F(AudioClipTest, BadClipFieldsNameTheFileAndPlace) {
    Write("Sounds/broken.wav", "garbage");
    // The first of each pair is raw JSON spliced into the scene, so the string values carry their
    // own quotes.
    const std::pair<std::string, std::string> cases[] = {
        {R"("Sounds/missing")",
         "Scenes/One: objects[0].components[0].clip: cannot load sound: Sounds/missing: no such"},
        {R"("Sounds/broken")",
         "components[0].clip: cannot load sound: Sounds/broken: not a readable WAV file"},
        {R"("../../secret")", "components[0].clip: cannot load sound: ../../secret: not a content path"},
        {"5", "components[0].clip: expected a sound path"},
        {R"({"tone": "high", "seconds": 1})", "clip: tone: expected a frequency"},
        {R"({"tone": 440})", "clip: seconds: expected a length"},
        {R"({"tone": 440, "seconds": 1, "volume": 2})", "unknown field 'volume' of a tone"},
    };
    for (auto& [clip, message] : cases) {
        log.Clear();
        Write("Scenes/One.json",
              R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": )" + clip +
                  "}]}]}");
        // One bad field costs the whole scene: no root object is left, not even one without its
        // clip.
        EXPECT_TRUE(Load().RootObjects().empty()) << clip;
        EXPECT_TRUE(log.ContainsError(message))
            << clip << "\n  got: " << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}

} // namespace
