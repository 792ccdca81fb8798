#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The settings screen: master volume and the three graphics quality buttons.
class SettingsScript : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> volumeSlider;
    std::vector<engine::Ref<engine::Image>> graphicButtons;

    void OnEnable() override;

    // The slider's value-changed action.
    void UpdateVolume();
    // The quality buttons pass 1, 2 and 3 (engine quality levels 2, 3 and 4).
    void SetGraphicSettings(int no);
    void BackBtnClicked();

    static void Reflect(engine::TypeBuilder<SettingsScript>& t);

private:
    void SetButtonsEffect(int index);
};

} // namespace game
