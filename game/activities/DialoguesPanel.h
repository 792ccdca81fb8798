#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine {
class Button;
}

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class TypeDialouge;

// The dialogue panel of the gameplay screens: its typewriter and the next button.
class DialoguesPanel : public engine::Behaviour {
public:
    engine::Ref<TypeDialouge> typeDialogue;
    engine::Ref<engine::Button> nextBtn;

    // Restarts the typewriter on the current line.
    void ShowDialogue();
    void SetCharacterRender(std::string sprite);
    void SetDialogueString(std::string dialogue);
    // Every click action of the next button goes; this one is the only one left.
    void SetNextBtnListener(std::function<void()> action);

    static void Reflect(engine::TypeBuilder<DialoguesPanel>& t);
};

} // namespace game
