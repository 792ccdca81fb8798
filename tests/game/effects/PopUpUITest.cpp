/*
 * Checks what a popup does each time its panel is shown: its own handlers run before the reward,
 * and its tag selects the sound and whether coins are credited to the saved balance. The fixture
 * starts with a coin counter but no sound controller; tests add one with MakeSoundController when
 * they need sound, and otherwise show that the popup works without it. Popups are made hidden, so
 * a test can attach listeners before Show.
 */
#include "game/effects/PopUpUI.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Device.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/economy/CurrencyCounter.h"
#include "game/frontend/SoundController.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace game;
using engine::AudioClip;
using engine::AudioClipRef;

namespace {

constexpr double kDt = 1.0 / 64;

class PopUpUITest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Prefs::SetInt("Sound", 1);
        engine::Prefs::SetInt("Coins", 0);
        engine::Audio::Shutdown();
        RegisterGameTypes();
        // coinsText is assigned inside the batch, so the counter is fully wired when the batch
        // ends.
        world.BeginBatch();
        engine::GameObject* bar = engine::GameObject::Create("CoinsBar");
        auto* counter = bar->AddComponent<CurrencyCounter>();
        counter->coinsText = engine::GameObject::Create("Coins", bar)->AddComponent<engine::Text>();
        world.EndBatch();
    }

    void MakeSoundController() {
        world.BeginBatch();
        engine::GameObject* root = engine::GameObject::Create("Sound");
        auto* c = root->AddComponent<SoundController>();
        effects = engine::GameObject::Create("Effects", root)->AddComponent<engine::AudioSource>();
        // Keeps the source silent until a popup plays something; otherwise Playing() could report
        // a sound no popup asked for.
        effects->playOnAwake = false;
        c->soundAudioSource = effects;
        auto* music = engine::GameObject::Create("Music", root)->AddComponent<engine::AudioSource>();
        music->playOnAwake = false;
        c->bgAudioSource = music;
        c->gameCompleteSound = complete;
        c->gameOverSound = over;
        c->btnClickSound = click;
        world.EndBatch();
    }

    // A popup panel, hidden until shown.
    PopUpUI* MakePopup(const std::string& tag) {
        // An empty tag changes only the object's name to "Popup"; the component's tag stays empty,
        // which is one of the cases tested.
        engine::GameObject* panel = engine::GameObject::Create(tag.empty() ? "Popup" : tag);
        panel->SetActive(false);
        auto* popup = panel->AddComponent<PopUpUI>();
        popup->tag = tag;
        return popup;
    }
    static void Show(PopUpUI* popup) { popup->GetGameObject()->SetActive(true); }
    static void Hide(PopUpUI* popup) { popup->GetGameObject()->SetActive(false); }
    static int Coins() { return engine::Prefs::GetInt("Coins", -1); }
    // Null covers no controller yet as well as nothing playing. The tests compare the clip's
    // address, so each sound needs a clip of its own.
    const AudioClip* Playing() const {
        return effects && effects->IsPlaying() ? effects->clip.asset.get() : nullptr;
    }

    engine::World world;
    engine::AudioSource* effects = nullptr;
    // A second long, so the clip is still sounding when the test looks.
    AudioClipRef complete{"complete", AudioClip::Tone("complete", 440, 1.0f)};
    AudioClipRef over{"over", AudioClip::Tone("over", 220, 1.0f)};
    AudioClipRef click{"click", AudioClip::Tone("click", 880, 0.1f)};
};

// Only the exact "LevelComplete" kind credits the reward; each kind plays its sound.
TEST_F(PopUpUITest, EachKindPlaysItsSoundAndOnlyLevelCompleteCredits) {
    MakeSoundController();
    struct Case {
        const char* tag;
        int credited;
        const AudioClip* sound;
    };
    for (Case c : {Case{"LevelComplete", 1000, complete.asset.get()}, Case{"LevelFail", 0, over.asset.get()},
                   Case{"levelcomplete", 0, nullptr}, Case{"Pause", 0, nullptr}, Case{"Exit", 0, nullptr},
                   Case{"", 0, nullptr}}) {
        SCOPED_TRACE(c.tag);
        // The tones last a second and a case only a frame, so LevelFail's sound would still be
        // playing when "levelcomplete" expects none.
        effects->Stop();
        engine::Prefs::SetInt("Coins", 50);
        PopUpUI* popup = MakePopup(c.tag);
        int shown = 0;
        popup->onEnableEvent.AddListener([&] { ++shown; });
        Show(popup);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(Coins(), 50 + c.credited); // saved at once
        EXPECT_EQ(Playing(), c.sound);
        world.Step(kDt);
    }
}

TEST_F(PopUpUITest, EveryShowingOfLevelCompleteCreditsAgain) {
    PopUpUI* popup = MakePopup("LevelComplete");
    int shown = 0;
    popup->onEnableEvent.AddListener([&] { ++shown; });
    Show(popup); // no sound controller: no sound, still the coins
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Coins(), 1000);
    // Hiding first makes the next Show a new activation, which is what runs the handlers and the
    // reward again.
    Hide(popup);
    Show(popup);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Coins(), 2000);
    // Time for the label to count up; the saved balance was already 2000.
    world.RunFor(2.5, kDt);
    EXPECT_EQ(CurrencyCounter::Instance->coinsText->text, "2000");
}

// The popup's own handlers are not guarded: a failure ends the showing
// before the reward, and the engine logs it.
TEST_F(PopUpUITest, AFailingHandlerEndsTheShowingBeforeTheReward) {
    PopUpUI* popup = MakePopup("LevelComplete");
    popup->onEnableEvent.AddListener([] { throw std::runtime_error("broken panel"); });
    engine::LogCapture log;
    Show(popup);
    EXPECT_TRUE(log.ContainsError("broken panel"));
    EXPECT_EQ(Coins(), 0);
    // The exception does not undo the activation: the panel stays shown.
    EXPECT_TRUE(popup->GetGameObject()->ActiveSelf());
}

TEST_F(PopUpUITest, WithoutACounterTheRewardIsLogged) {
    // No frame is run after this, so the popup must notice the missing counter at once.
    engine::Destroy(CurrencyCounter::Instance->GetGameObject());
    PopUpUI* popup = MakePopup("LevelComplete");
    engine::LogCapture log;
    Show(popup);
    EXPECT_TRUE(log.ContainsError("no coin counter"));
}

TEST_F(PopUpUITest, ButtonsClickAndQuit) {
    PopUpUI* popup = MakePopup("Pause");
    popup->PlayBtnSound(); // no sound controller: nothing
    MakeSoundController();
    popup->PlayBtnSound();
    EXPECT_EQ(Playing(), click.asset.get());
    // Checked beforehand, so the flag seen below can only come from Quit().
    EXPECT_FALSE(engine::Device::QuitRequested());
    popup->Quit();
    EXPECT_TRUE(engine::Device::QuitRequested());
}

} // namespace
