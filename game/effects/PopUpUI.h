#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"

#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// A result or pause popup: on showing, fires its event, plays its sound and,
// for "LevelComplete", credits the level reward.
class PopUpUI : public engine::Behaviour {
public:
    static constexpr int LevelReward = 1000;

    std::string tag; // "LevelComplete", "LevelFail", "Pause", "Exit" or none
    engine::BoundEvent onEnableEvent;

    void OnEnable() override;

    void Quit();
    void PlayBtnSound();

    static void Reflect(engine::TypeBuilder<PopUpUI>& t);
};

} // namespace game
