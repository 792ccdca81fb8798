#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// A menu button: on the release of the pointer that pressed it, plays the
// click and acts by its buttonName.
class OnClickEvents : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
public:
    std::string buttonName;

    void OnEnable() override;
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

    // What a press of the button named buttonName does.
    void Clicked();

    static void Reflect(engine::TypeBuilder<OnClickEvents>& t);

private:
    void ChapterClicked(int modeIndex);
    void RefreshLock();
};

} // namespace game
