#pragma once

#include <string>

namespace tools {

// The one style content is written in, so that diffs show what changed:
// one space per level; keys in their written order; a numeric array always
// on one line; a game object (an element of "objects" or "children") and the
// lists holding them always broken over lines; any other array or object on
// one line when that line stays within kContentWidth columns.
constexpr size_t kContentWidth = 120;

// The canonical text of a JSON document, ending in a newline. Throws
// std::runtime_error naming the place of a syntax error.
std::string FormatContent(const std::string& text);

} // namespace tools
