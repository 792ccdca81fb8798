/*
 * Ties the settings panel to the master volume and the graphics quality. OnEnable copies the
 * volume into the slider and UpdateVolume copies it back, while a graphics choice goes to Device
 * and then to SetButtonsEffect, which highlights its button.
 */
#include "game/frontend/SettingsScript.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Device.h"
#include "game/frontend/SoundController.h"

namespace game {
namespace {

constexpr engine::Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};

} // namespace

void SettingsScript::Reflect(engine::TypeBuilder<SettingsScript>& t) {
    t.Field("volumeSlider", &SettingsScript::volumeSlider)
        .Field("graphicButtons", &SettingsScript::graphicButtons)
        .Method("UpdateVolume", &SettingsScript::UpdateVolume)
        .Method("SetGraphicSettings", &SettingsScript::SetGraphicSettings)
        .Method("BackBtnClicked", &SettingsScript::BackBtnClicked);
}

void SettingsScript::OnEnable() {
    // Set without notifying, so showing the current volume does not count as a change made by the
    // user.
    if (volumeSlider)
        volumeSlider->SetValueWithoutNotify(engine::AudioListener::Volume());
    SetGraphicSettings(2);
}

// The master volume lasts for the run; it is not saved.
void SettingsScript::UpdateVolume() {
    if (volumeSlider)
        engine::AudioListener::SetVolume(volumeSlider->Value());
}

void SettingsScript::SetGraphicSettings(int no) {
    SoundController::PlayClick();
    // The choice, the quality level and the button index differ by one each: choice 2 sets level 3
    // and highlights graphicButtons[1].
    engine::Device::SetQualityLevel(no + 1);
    SetButtonsEffect(no - 1);
}

// An index outside the list, such as -1 from choice 0, turns the buttons white and hides their
// marks.
void SettingsScript::SetButtonsEffect(int index) {
    for (size_t i = 0; i < graphicButtons.size(); ++i)
        if (engine::Image* image = graphicButtons[i].Get()) {
            image->color = int(i) == index ? kMagenta : engine::Color::White();
            // The chosen level is also marked by a shape, for eyes that do not tell the colours apart.
            if (engine::GameObject* mark = image->GetGameObject()->Find("Selected"))
                mark->SetActive(int(i) == index);
        }
}

void SettingsScript::BackBtnClicked() {
    SoundController::PlayClick();
    // Deactivating the panel means its next activation runs OnEnable and reads the volume afresh.
    GetGameObject()->SetActive(false);
}

} // namespace game
