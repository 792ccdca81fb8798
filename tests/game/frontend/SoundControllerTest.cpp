/*
 * Tests the game-wide sound controller: one source for effects, one for music, and the "Sound"
 * preference that silences both. SetUp wakes a controller and steps one frame, so each test begins
 * with the menu track already playing. The tests run simulated time and then read which clip a
 * source holds, whether it plays and, through the silent backend, how far it has got. Clip lengths
 * and waiting times are matched to each other, so changing one can make a check pass or fail for
 * the wrong reason. The last tests add a BGSound object, whose scene music can mute the
 * controller's track.
 */
#include "game/frontend/SoundController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "game/GameTypes.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/BGSound.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace game;
using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;
using engine::GameObject;

namespace {

// Makes a generated tone, so no sound file is needed. The length is what matters: the tests
// compare it with the time they run.
AudioClipRef Clip(const char* name, float seconds) {
    return {name, AudioClip::Tone(name, 440, seconds)};
}

class SoundControllerTest : public ::testing::Test {
protected:
    // The preferences, audio backend and master volume are shared by the whole process, so they
    // are reset before the controller wakes.
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Audio::Shutdown();
        engine::AudioListener::SetVolume(1.0f);
        RegisterGameTypes();
        // Gives scene "B" a place in the build order, so that it can be loaded by name.
        world.SetBuildOrder({"A", "B"});
        controller = MakeController("Sound");
        world.Step(1.0 / 60); // its first frame starts the menu track
    }
    void TearDown() override { engine::AudioListener::SetVolume(1.0f); }

    // A controller with its two sources, woken once its fields are set.
    SoundController* MakeController(const char* name) {
        world.BeginBatch();
        GameObject* root = GameObject::Create(name);
        auto* c = root->AddComponent<SoundController>();
        c->soundAudioSource = Source(root, "Effects");
        c->soundAudioSource->volume = 0.5f; // tells its voice from the music's
        c->bgAudioSource = Source(root, "Music");
        c->btnClickSound = click;
        c->applauseSound = applause;
        c->pickUpSound = pickUp;
        c->gameCompleteSound = Clip("complete", 1.0f);
        c->gameOverSound = Clip("over", 1.0f);
        c->buySound = Clip("buy", 0.5f);
        c->mainMenuBackgroundMusic = menuTrack;
        c->gamePlayBackgroundMusic = gameTrack;
        world.EndBatch();
        return c;
    }
    // Auto-play is turned off, so whatever is heard was started by the controller.
    static AudioSource* Source(GameObject* parent, const char* name) {
        auto* s = GameObject::Create(name, parent)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }
    // Seconds into the clip of the source's voice (found by its gain); -1
    // when it plays nothing.
    static double Position(const AudioSource& source) {
        // Casting to a reference throws std::bad_cast if another backend is in use, so the test
        // fails there rather than reading wrong positions.
        auto& silent = dynamic_cast<engine::SilentAudioBackend&>(engine::Audio::Backend());
        if (!source.IsPlaying())
            return -1.0;
        auto voices = silent.Voices();
        for (auto& v : voices)
            if (std::abs(v.gain - source.Gain()) < 1e-6f)
                return v.position;
        return -1.0;
    }

    AudioClipRef click = Clip("click", 0.2f);
    AudioClipRef applause = Clip("applause", 1.0f);
    AudioClipRef pickUp = Clip("pickup", 0.5f);
    AudioClipRef menuTrack = Clip("menu", 1.0f);
    AudioClipRef gameTrack = Clip("game", 1.0f);
    engine::World world;
    SoundController* controller = nullptr;
};

TEST_F(SoundControllerTest, FirstControllerStartsTheMenuTrackAndSurvivesSceneLoads) {
    EXPECT_EQ(SoundController::Instance.Get(), controller);
    AudioSource& music = *controller->bgAudioSource;
    EXPECT_EQ(music.clip.asset, menuTrack.asset);
    EXPECT_FLOAT_EQ(music.volume, 1.0f);
    EXPECT_TRUE(music.IsPlaying());

    world.LoadScene("B");
    world.Step(1.0 / 60);
    ASSERT_EQ(SoundController::Instance.Get(), controller);

    // A controller arriving with a later scene changes nothing.
    SoundController* second = MakeController("Sound 2");
    world.Step(1.0 / 60);
    EXPECT_EQ(SoundController::Instance.Get(), controller);
    EXPECT_FALSE(second->bgAudioSource->IsPlaying());
    // The empty clip shows that the second controller never chose a track, not merely that its
    // track has stopped.
    EXPECT_EQ(second->bgAudioSource->clip.asset, nullptr);
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(SoundControllerTest, MusicIsNotRestartedByItsOwnTrackAndSwitchesToTheGameplayTrack) {
    AudioSource& music = *controller->bgAudioSource;
    world.RunFor(0.5);
    controller->PlayMainMenuBackgroundMusic();
    EXPECT_NEAR(Position(music), 0.5, 0.02); // not restarted
    // 0.5 + 0.55 = 1.05 s, just past the end of the one-second track. Had the second request
    // restarted it, it would be at 0.55 s and still playing.
    world.RunFor(0.55);
    EXPECT_FALSE(music.IsPlaying()); // the 1 s track ended where it would have

    controller->PlayGamePlayBackgroundMusic();
    EXPECT_EQ(music.clip.asset, gameTrack.asset);
    // The gameplay track plays more quietly than the menu track, which has volume 1.
    EXPECT_FLOAT_EQ(music.volume, 0.6f);
    EXPECT_TRUE(music.IsPlaying());
    world.RunFor(0.3);
    controller->PlayGamePlayBackgroundMusic();
    EXPECT_NEAR(Position(music), 0.3, 0.02);

    controller->MuteBackgroundMusic();
    EXPECT_FALSE(music.IsPlaying());
    // Muting also clears the clip, so a later request for the same track finds nothing loaded and
    // starts it from the beginning.
    EXPECT_EQ(music.clip.asset, nullptr);
}

TEST_F(SoundControllerTest, AnEffectRequestWhileOneIsPlayingReplaysThePlayingOne) {
    AudioSource& effects = *controller->soundAudioSource;
    controller->PlayApplauseSound();
    world.RunFor(0.6);
    // The applause lasts 1 s and is 0.6 s in. The request for another effect sends it back to its
    // start and keeps its clip; the pick-up sound is not played.
    controller->PlayPickUpSound();
    EXPECT_EQ(effects.clip.asset, applause.asset);
    EXPECT_NEAR(Position(effects), 0.0, 1e-9);
    // 1.2 s after the first start but 0.6 s after the restart, so the one-second clip is still
    // playing only because it was restarted.
    world.RunFor(0.6);
    EXPECT_TRUE(effects.IsPlaying()); // restarted, so it outlasts its first start

    // Once it has ended, the next request plays its own clip.
    world.RunFor(0.5);
    ASSERT_FALSE(effects.IsPlaying());
    controller->PlayPickUpSound();
    EXPECT_EQ(effects.clip.asset, pickUp.asset);
    EXPECT_TRUE(effects.IsPlaying());

    // A click always interrupts.
    controller->PlayBtnClickSound();
    EXPECT_EQ(effects.clip.asset, click.asset);
    EXPECT_TRUE(effects.IsPlaying());

    controller->MuteSound();
    EXPECT_FALSE(effects.IsPlaying());
}

TEST_F(SoundControllerTest, EveryEffectOperationPlaysItsClip) {
    AudioSource& effects = *controller->soundAudioSource;
    SoundController* sc = controller;
    struct Case {
        std::function<void()> play;
        AudioClipRef clip;
    };
    const Case cases[] = {{[sc] { sc->PlayGameCompleteSound(); }, sc->gameCompleteSound},
                          {[sc] { sc->PlayGameOverSound(); }, sc->gameOverSound},
                          {[sc] { sc->PlayPickUpSound(); }, sc->pickUpSound},
                          {[sc] { sc->PlayBuySound(); }, sc->buySound},
                          {[sc] { sc->PlayApplauseSound(); }, sc->applauseSound}};
    for (const Case& c : cases) {
        // Without the stop, the previous effect would still be playing, and the next request would
        // replay it instead of its own clip.
        effects.Stop();
        c.play();
        EXPECT_EQ(effects.clip.asset, c.clip.asset);
        EXPECT_TRUE(effects.IsPlaying());
    }
}

TEST_F(SoundControllerTest, SoundOffSilencesEverythingAndLeavesTheMusicSourceAlone) {
    // The menu track and any effect are stopped first, so that anything heard later was started
    // with the sound off.
    controller->MuteBackgroundMusic();
    controller->soundAudioSource->Stop();
    GamePrefs::SetBool("Sound", false);
    AudioSource& music = *controller->bgAudioSource;
    AudioSource& effects = *controller->soundAudioSource;

    controller->PlayMainMenuBackgroundMusic();
    controller->PlayGamePlayBackgroundMusic();
    EXPECT_EQ(music.clip.asset, nullptr);
    // Still the menu track's volume. The gameplay request would have set 0.6, so it must have
    // returned before touching the source.
    EXPECT_FLOAT_EQ(music.volume, 1.0f);
    SoundController* sc = controller;
    for (const std::function<void()>& play : std::vector<std::function<void()>>{
             [sc] { sc->PlayBtnClickSound(); }, [sc] { sc->PlayGameCompleteSound(); },
             [sc] { sc->PlayGameOverSound(); }, [sc] { sc->PlayPickUpSound(); }, [sc] { sc->PlayBuySound(); },
             [sc] { sc->PlayApplauseSound(); }})
        play();
    EXPECT_FALSE(effects.IsPlaying());
    EXPECT_FALSE(music.IsPlaying());

    // A scene's own music stays silent as well.
    world.BeginBatch();
    GameObject* club = GameObject::Create("Club");
    club->AddComponent<BGSound>();
    auto* own = club->AddComponent<AudioSource>();
    own->playOnAwake = false;
    own->clip = Clip("club", 5.0f);
    world.EndBatch();
    // Twice the half-second delay before scene music starts. The clip lasts 5 s, so silence here
    // means it never started, not that it has ended.
    world.RunFor(1.0);
    EXPECT_FALSE(own->IsPlaying());

    // Any non-zero value reads as on.
    GamePrefs::SetBool("Sound", true);
    // Written through the engine's preferences under the same key, because SetBool cannot store a
    // 7.
    engine::Prefs::SetInt("Sound", 7);
    controller->PlayBtnClickSound();
    EXPECT_TRUE(effects.IsPlaying());
}

TEST_F(SoundControllerTest, SceneMusicMutesTheGameWideTrackHalfASecondAfterItStarts) {
    // Muting has to come first. It stops the one-second menu track, so the second round starts it
    // afresh. In the other order the track would play on from round one, and 0.58 s + 0.47 s would
    // take it past its end before the check that it is playing.
    for (bool mute : {true, false}) {
        SCOPED_TRACE(mute);
        controller->PlayMainMenuBackgroundMusic();
        world.BeginBatch();
        GameObject* club = GameObject::Create("Club");
        auto* bg = club->AddComponent<BGSound>();
        bg->muteBackgroundMusic = mute;
        auto* own = club->AddComponent<AudioSource>();
        own->playOnAwake = false;
        own->loop = true;
        own->clip = Clip("club", 5.0f);
        world.EndBatch();
        world.Step(1.0 / 60); // Start
        // The delay counts from Start: at 0.45 s the scene music must still be silent, and 0.1 s
        // later, at 0.55 s, it must play.
        world.RunFor(0.45);
        EXPECT_FALSE(own->IsPlaying());
        EXPECT_TRUE(controller->bgAudioSource->IsPlaying());
        world.RunFor(0.1);
        EXPECT_TRUE(own->IsPlaying());
        EXPECT_EQ(controller->bgAudioSource->IsPlaying(), !mute);
        engine::Destroy(club);
        // The destroyed object goes during this frame, so the next round has only its own scene
        // music.
        world.Step(1.0 / 60);
    }
}

} // namespace
