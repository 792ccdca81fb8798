#include "game/effects/UiPosition.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

glm::vec3 UiPosition::Get(const engine::GameObject& object) {
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        glm::vec2 p = rect->GetWorldPosition();
        return {p.x, p.y, 0.0f};
    }
    return object.GetTransform().Position();
}

void UiPosition::Set(engine::GameObject& object, glm::vec3 position) {
    if (auto* rect = object.GetComponent<engine::RectTransform>())
        rect->SetWorldPosition({position.x, position.y});
    else
        object.GetTransform().SetPosition(position);
}

} // namespace game
