#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace game {

// The end of a classroom activity: the count goes into the text, and the
// text's parent, the results panel, is shown. `activity` is the class and
// `name` the object that ends, for the log.
void ShowResultsPanel(engine::Ref<engine::Text> countText, int count, std::string_view activity,
                      const std::string& name);

} // namespace game
