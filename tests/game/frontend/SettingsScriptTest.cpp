/*
 * Tests the settings screen against engine-wide state: the master volume in AudioListener and the
 * quality level in Device. SetUp builds the screen inactive, with one slider and three button
 * images, so each test picks the moment of opening with SetActive(true). On opening, the volume
 * flows from the engine to the slider and the middle quality is selected; UpdateVolume later
 * carries the slider's value back to the engine.
 */
#include "game/frontend/SettingsScript.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/services/Device.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

constexpr engine::Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};

class SettingsScriptTest : public ::testing::Test {
protected:
    // The master volume is static and would carry over from another test, so it is set to 1 here
    // and again in TearDown.
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Audio::Shutdown();
        engine::AudioListener::SetVolume(1.0f);
        RegisterGameTypes();
        world.BeginBatch();
        screen = engine::GameObject::Create("Setting");
        // Deactivated before the batch ends, so that opening is left to the test body.
        screen->SetActive(false);
        settings = screen->AddComponent<SettingsScript>();
        engine::GameObject* slider = engine::GameObject::Create("Volume", screen);
        engine::RectTransform::Require(*slider);
        settings->volumeSlider = slider->AddComponent<engine::Slider>();
        for (const char* name : {"Low", "Medium", "High"}) {
            engine::GameObject* b = engine::GameObject::Create(name, screen);
            engine::RectTransform::Require(*b);
            settings->graphicButtons.push_back(b->AddComponent<engine::Image>());
        }
        world.EndBatch();
    }
    void TearDown() override { engine::AudioListener::SetVolume(1.0f); }

    // One flag per quality button, in list order. A button counts as lit only if its colour is
    // exactly magenta.
    std::vector<bool> Highlighted() const {
        std::vector<bool> out;
        for (auto& image : settings->graphicButtons)
            out.push_back(image->color == kMagenta);
        return out;
    }

    engine::World world;
    engine::GameObject* screen = nullptr;
    SettingsScript* settings = nullptr;
};

TEST_F(SettingsScriptTest, OpeningShowsTheMasterVolumeAndSelectsTheMiddleQuality) {
    engine::AudioListener::SetVolume(0.25f);
    // Starts from a level other than 3, so the 3 expected below can only come from opening the
    // screen.
    engine::Device::SetQualityLevel(0);
    screen->SetActive(true);
    EXPECT_FLOAT_EQ(settings->volumeSlider->Value(), 0.25f);
    EXPECT_EQ(engine::Device::QualityLevel(), 3);
    EXPECT_EQ(Highlighted(), (std::vector<bool>{false, true, false}));

    // Each quality button selects its engine level and lights only itself.
    struct Case {
        int no, level;
        std::vector<bool> lit;
    };
    // Button n selects engine level n + 1: 1 gives 2, 2 gives 3, 3 gives 4.
    for (const Case& c : {Case{1, 2, {true, false, false}}, Case{3, 4, {false, false, true}},
                          Case{2, 3, {false, true, false}}}) {
        settings->SetGraphicSettings(c.no);
        EXPECT_EQ(engine::Device::QualityLevel(), c.level);
        EXPECT_EQ(Highlighted(), c.lit);
    }

    // Reopened after another choice, it is back on the middle one.
    settings->SetGraphicSettings(3);
    settings->BackBtnClicked();
    EXPECT_FALSE(screen->ActiveSelf());
    screen->SetActive(true);
    EXPECT_EQ(engine::Device::QualityLevel(), 3);
    EXPECT_EQ(Highlighted(), (std::vector<bool>{false, true, false}));
}

TEST_F(SettingsScriptTest, TheSliderSetsTheMasterVolumeOfEverySource) {
    screen->SetActive(true);
    auto* speaker = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    speaker->volume = 0.5f;
    settings->volumeSlider->SetValue(0.4f);
    settings->UpdateVolume();
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.4f);
    // A source's gain is its own volume times the master volume: 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(speaker->Gain(), 0.2f);
    // Closing and reopening keeps it; it is not saved.
    settings->BackBtnClicked();
    screen->SetActive(true);
    EXPECT_FLOAT_EQ(settings->volumeSlider->Value(), 0.4f);
}

} // namespace
