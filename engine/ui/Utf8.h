#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace engine {

// The byte length of the UTF-8 character that starts at text[i], so that
// typewriters reveal a character of several bytes whole. A stray byte counts
// as one; a sequence cut short by the end of the text ends there.
inline size_t Utf8CharLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if ((lead >> 5) == 0x6)
        n = 2;
    else if ((lead >> 4) == 0xE)
        n = 3;
    else if ((lead >> 3) == 0x1E)
        n = 4;
    return std::min(n, text.size() - i);
}

} // namespace engine
