#include "engine/serialize/JsonDocument.h"

#include "engine/serialize/LoadContext.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {
namespace {

// The deepest nesting of arrays and objects, found without parsing; stops at
// the first byte past the limit.
void CheckDepth(std::string_view text, const std::string& source) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonDocument::MaxDepth)
                throw LoadError(source + ": nested deeper than " + std::to_string(JsonDocument::MaxDepth) +
                                " levels at byte " + std::to_string(i));
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

} // namespace

nlohmann::json JsonDocument::Parse(std::string_view text, const std::string& source) {
    CheckDepth(text, source);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw LoadError(source + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        // A number beyond double range, among others.
        throw LoadError(source + ": unreadable JSON: " + e.what());
    }
}

std::string JsonDocument::ReadText(const std::filesystem::path& file, const std::string& source,
                                   size_t maxBytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LoadError(source + ": cannot read " + file.string());
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        throw LoadError(source + ": cannot read " + file.string() + ": " + ec.message());
    if (size > maxBytes)
        throw LoadError(source + ": " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(maxBytes) + " a file of this kind may hold");
    std::string text(size_t(size), '\0');
    if (!in.read(text.data(), std::streamsize(size)))
        throw LoadError(source + ": cannot read " + file.string());
    return text;
}

nlohmann::json JsonDocument::ReadFile(const std::filesystem::path& file, const std::string& source,
                                      size_t maxBytes) {
    return Parse(ReadText(file, source, maxBytes), source);
}

} // namespace engine
