#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The dialogue panel's typewriter: shows the portrait and types the line one
// character every 0.03 s; dialogueEnded fires 2 s after the last character.
class TypeDialouge : public engine::Behaviour {
public:
    static constexpr float kCharacterSeconds = 0.03f;
    static constexpr float kHoldSeconds = 2.0f;

    bool autoStart = true;
    engine::Ref<engine::Image> img;
    std::string renderSprite; // content path of a picture
    engine::Ref<engine::Text> txt;
    std::string dialogue;
    engine::BoundEvent dialogueStarted;
    engine::BoundEvent dialogueEnded;

    void Start() override;

    // Restarts typing the current line from its first character.
    void StartTypeWriter();
    void SetRenderSprite(std::string sprite);
    void SetDialogueString(std::string dialogueString);

    bool IsTyping() const { return IsRunning(_typing); }

    static void Reflect(engine::TypeBuilder<TypeDialouge>& t);

private:
    engine::Routine PlayText(std::string text);

    engine::RoutineId _typing;
};

} // namespace game
