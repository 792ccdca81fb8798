#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

// The end of a classroom activity: the count goes into the text, and the
// text's parent, the results panel, is shown.
void ShowResultsPanel(engine::Ref<engine::Text> countText, int count, const std::string& activity);

} // namespace game
