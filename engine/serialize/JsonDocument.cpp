#include "engine/serialize/JsonDocument.h"

#include "engine/serialize/LoadContext.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <simdjson.h>
#include <system_error>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

[[noreturn]] void WrittenTwice(const std::string& source, const std::string& place, std::string_view key) {
    throw LoadError(source + ": " + (place.empty() ? "top level" : place) + ": the key '" + std::string(key) +
                    "' is written twice");
}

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

// A key written twice, found while copying; the place is put together on
// the way out, so the copy itself keeps no path.
struct WrittenTwiceAt {
    std::string key;
    std::string place;
    void Enter(std::string_view step) {
        // "a.b[2].c": keys joined by dots, indices in brackets.
        std::string outer(step);
        if (!place.empty() && place.front() != '[')
            outer += '.';
        place = (outer += place);
    }
};

// Copies a parsed document into the JSON values the readers take, as the
// JSON library's own parser would have made them (non-negative integers are
// unsigned), noting where a key is written twice.
class Copier {
public:
    explicit Copier(JsonDocument::DuplicateKeys duplicates)
        : _refuse(duplicates == JsonDocument::DuplicateKeys::Refuse) {}

    void Copy(simdjson::dom::element e, Json& out) {
        using Type = simdjson::dom::element_type;
        switch (e.type()) {
        case Type::ARRAY: {
            simdjson::dom::array items = e.get_array().value_unsafe();
            out = Json::array();
            auto& array = out.get_ref<Json::array_t&>();
            array.reserve(items.size());
            for (simdjson::dom::element item : items) {
                array.emplace_back();
                try {
                    Copy(item, array.back());
                } catch (WrittenTwiceAt& twice) {
                    std::string index = std::to_string(array.size() - 1);
                    twice.Enter((index.insert(0, 1, '[') += ']'));
                    throw;
                }
            }
            break;
        }
        case Type::OBJECT: {
            out = Json::object();
            auto& object = out.get_ref<Json::object_t&>();
            simdjson::dom::object fields = e.get_object().value_unsafe();
            for (simdjson::dom::key_value_pair field : fields) {
                // Keys mostly come in order (the formatter sorts them), so
                // each goes in at the end without a search.
                size_t before = object.size();
                auto at = object.try_emplace(object.end(), std::string(field.key));
                if (object.size() == before) {
                    if (_refuse)
                        throw WrittenTwiceAt{std::string(field.key), {}};
                    at->second = nullptr;
                }
                try {
                    Copy(field.value, at->second);
                } catch (WrittenTwiceAt& twice) {
                    twice.Enter(field.key);
                    throw;
                }
            }
            break;
        }
        case Type::INT64: {
            int64_t v = e.get_int64().value_unsafe();
            out = v < 0 ? Json(v) : Json(uint64_t(v));
            break;
        }
        case Type::UINT64:
            out = e.get_uint64().value_unsafe();
            break;
        case Type::DOUBLE:
            out = e.get_double().value_unsafe();
            break;
        case Type::STRING:
            out = std::string(e.get_string().value_unsafe());
            break;
        case Type::BOOL:
            out = e.get_bool().value_unsafe();
            break;
        case Type::NULL_VALUE:
            out = nullptr;
            break;
        }
    }

private:
    bool _refuse;
};

// The JSON library's own parser: slower, but it reads what the fast one
// refuses (an integer beyond 64 bits reads as a double) and says why it
// refuses the rest.
Json ParseSlowly(std::string_view text, const std::string& source, JsonDocument::DuplicateKeys duplicates) {
    CheckDepth(text, source);
    std::vector<std::set<std::string>> keys;
    auto refuseTwice = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            keys.emplace_back();
        else if (event == Json::parse_event_t::object_end)
            keys.pop_back();
        else if (event == Json::parse_event_t::key && !keys.back().insert(parsed.get<std::string>()).second)
            WrittenTwice(source, "", parsed.get<std::string>());
        return true;
    };
    try {
        if (duplicates == JsonDocument::DuplicateKeys::Refuse)
            return Json::parse(text, refuseTwice);
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw LoadError(source + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const Json::exception& e) {
        // A number beyond double range, among others.
        throw LoadError(source + ": unreadable JSON: " + e.what());
    }
}

// A parser keeps its buffers from file to file; its depth limit is ours. It
// waits in a pool, not one per thread: a thread's first thread_local with a
// destructor is registered under the dynamic linker's lock, which the GL
// driver's loading holds for tens of milliseconds at start-up.
class ParserPool {
public:
    using Parser = std::unique_ptr<simdjson::dom::parser>;

    // An idle parser, or a new one; null when its buffers cannot be had.
    Parser Take() {
        {
            std::lock_guard lock(_mutex);
            if (_idle)
                return std::move(_idle);
        }
        auto parser = std::make_unique<simdjson::dom::parser>();
        return parser->allocate(64 * 1024, JsonDocument::MaxDepth) == simdjson::SUCCESS ? std::move(parser)
                                                                                        : nullptr;
    }

    // One parser is kept for the next parse (with its buffers, as large as
    // the largest file it read); a second, given back while one waits, goes.
    void Give(Parser parser) {
        std::lock_guard lock(_mutex);
        if (!_idle)
            _idle = std::move(parser);
    }

private:
    std::mutex _mutex;
    Parser _idle;
};

ParserPool& Parsers() {
    static ParserPool pool;
    return pool;
}

// A parser taken from the pool for one parse.
struct PooledParser {
    ParserPool::Parser parser = Parsers().Take();
    ~PooledParser() {
        if (parser)
            Parsers().Give(std::move(parser));
    }
};

} // namespace

Json JsonDocument::Parse(std::string_view text, const std::string& source, DuplicateKeys duplicates) {
    PooledParser pooled;
    if (!pooled.parser)
        return ParseSlowly(text, source, duplicates);
    simdjson::dom::parser& parser = *pooled.parser;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
        return ParseSlowly(text, source, duplicates);
    Json out;
    try {
        Copier(duplicates).Copy(root, out);
    } catch (const WrittenTwiceAt& twice) {
        WrittenTwice(source, twice.place, twice.key);
    }
    return out;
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

Json JsonDocument::ReadFile(const std::filesystem::path& file, const std::string& source, size_t maxBytes) {
    return Parse(ReadText(file, source, maxBytes), source);
}

} // namespace engine
