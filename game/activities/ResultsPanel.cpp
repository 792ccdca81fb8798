/*
 * Writes the final count before revealing the panel around it, so the panel does not open on an
 * old number.
 */
#include "game/activities/ResultsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace game {

void ShowResultsPanel(engine::Ref<engine::Text> countText, int count, std::string_view activity,
                      const std::string& name) {
    engine::Text* text = countText.Get();
    if (!text) {
        engine::Log::Error("{}: '{}' has no results text", activity, name);
        return;
    }
    text->SetText(std::to_string(count));
    // A text without a parent still gets its count, but no panel is shown.
    if (engine::GameObject* panel = text->GetGameObject()->Parent())
        panel->SetActive(true);
}

} // namespace game
