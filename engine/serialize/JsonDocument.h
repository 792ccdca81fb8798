#pragma once

#include "engine/serialize/JsonTree.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The one way the engine turns outside text (content, settings, downloads)
// into JSON. Every fault, whatever the library would have thrown, comes out
// as a LoadError naming the source: malformed text, a number beyond double
// range, nesting deeper than MaxDepth (so no reader that walks the document
// can run out of stack), a file larger than its cap, and (where asked) a key
// written twice in one object.
class JsonDocument {
public:
    static constexpr int MaxDepth = 128;
    static constexpr size_t MaxFileBytes = 8u << 20;

    // What a key written twice in one object means: the last one wins (as
    // most readers of JSON take it), or the text is refused. Content refuses
    // it, since one of the two values would be lost without a word.
    enum class DuplicateKeys { KeepLast, Refuse };

    static nlohmann::json Parse(std::string_view text, const std::string& source,
                                DuplicateKeys duplicates = DuplicateKeys::KeepLast);
    // The same into the read-only form content is read in.
    static JsonTree ParseTree(std::string_view text, const std::string& source,
                              DuplicateKeys duplicates = DuplicateKeys::Refuse);
    // A document of the JSON library's in that form, for readers fed by code.
    static JsonTree Tree(const nlohmann::json& json);
    // Reads and parses a file of at most maxBytes.
    static nlohmann::json ReadFile(const std::filesystem::path& file, const std::string& source,
                                   size_t maxBytes = MaxFileBytes);
    // Reads a file of at most maxBytes into text; throws LoadError naming the source.
    static std::string ReadText(const std::filesystem::path& file, const std::string& source,
                                size_t maxBytes = MaxFileBytes);
};

} // namespace engine
