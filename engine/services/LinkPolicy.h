#pragma once

#include <string>
#include <string_view>

namespace engine {

// Which links the game may hand to the platform: http and https links to a
// named host, and store links market://details?... or market://search?...
// Characters outside the URL set, and those a shell treats specially
// (! $ ' ( ) ; and backquote), are refused; percent-encode them instead.
class LinkPolicy {
public:
    static constexpr size_t MaxLength = 2048;
    // True when the link may be opened; otherwise why not.
    static bool IsAllowed(std::string_view url, std::string& reason);
};

} // namespace engine
