#include "engine/serialize/JsonDocument.h"

#include "engine/serialize/LoadContext.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <simdjson.h>
#include <system_error>
#include <unordered_set>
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

} // namespace

// Builds a JsonTree from either parser's document: each array's or object's
// items go in side by side, its members sorted by key, noting where a key is
// written twice.
class JsonTreeBuilder {
public:
    JsonTreeBuilder(JsonTree& tree, size_t textBytes, JsonDocument::DuplicateKeys duplicates)
        : _values(tree._values), _refuse(duplicates == JsonDocument::DuplicateKeys::Refuse) {
        tree._text = std::make_unique_for_overwrite<char[]>(textBytes + 1);
        _text = tree._text.get();
        _values.clear();
        // Content holds a value in every 8 bytes (compact) to 15 (formatted);
        // a guess short of it costs a copy.
        _values.reserve(textBytes / 8 + 1);
        _values.resize(1);
    }

    // Points each array and object at its items, once every value has its place.
    void Finish() {
        for (JsonValue& v : _values)
            if (v.IsArray() || v.IsObject())
                v._items = _values.data() + v._first;
    }

    void Fill(size_t at, simdjson::dom::element e) {
        using Type = simdjson::dom::element_type;
        switch (e.type()) {
        case Type::ARRAY: {
            simdjson::dom::array items = e.get_array().value_unsafe();
            size_t first = Items(at, JsonValue::Type::Array, Count(items));
            size_t i = 0;
            for (simdjson::dom::element item : items) {
                try {
                    Fill(first + i, item);
                } catch (WrittenTwiceAt& twice) {
                    std::string index = std::to_string(i);
                    twice.Enter((index.insert(0, 1, '[') += ']'));
                    throw;
                }
                ++i;
            }
            break;
        }
        case Type::OBJECT: {
            simdjson::dom::object fields = e.get_object().value_unsafe();
            size_t first = Items(at, JsonValue::Type::Object, Count(fields));
            // Keys in order (as the formatter writes them) are each written
            // once; from the first out of order on, each is looked up among
            // those before it. A key written twice is reported where it
            // stands, after what comes before it (which may hold one of its own).
            bool inOrder = true;
            std::unordered_set<std::string_view> seen;
            size_t i = 0;
            for (simdjson::dom::key_value_pair field : fields) {
                Name(_values[first + i], field.key);
                if (inOrder && i > 0 && !(_values[first + i - 1].Key() < field.key)) {
                    inOrder = false;
                    if (_refuse)
                        for (size_t k = 0; k < i; ++k)
                            seen.insert(_values[first + k].Key());
                }
                if (!inOrder && _refuse && !seen.insert(_values[first + i].Key()).second)
                    throw WrittenTwiceAt{std::string(field.key), {}};
                try {
                    Fill(first + i, field.value);
                } catch (WrittenTwiceAt& inner) {
                    inner.Enter(field.key);
                    throw;
                }
                ++i;
            }
            if (!inOrder)
                SortMembers(at);
            break;
        }
        case Type::INT64:
            Set(at, JsonValue::Type::Integer)._integer = e.get_int64().value_unsafe();
            break;
        case Type::UINT64:
            // Only above the largest int64: below it the parser gives INT64.
            Set(at, JsonValue::Type::Unsigned)._unsigned = e.get_uint64().value_unsafe();
            break;
        case Type::DOUBLE:
            Set(at, JsonValue::Type::Double)._double = e.get_double().value_unsafe();
            break;
        case Type::STRING:
            SetString(at, e.get_string().value_unsafe());
            break;
        case Type::BOOL:
            Set(at, JsonValue::Type::Bool)._bool = e.get_bool().value_unsafe();
            break;
        case Type::NULL_VALUE:
            Set(at, JsonValue::Type::Null);
            break;
        }
    }

    // The JSON library's objects hold each key once, in order already.
    void Fill(size_t at, const Json& j) {
        switch (j.type()) {
        case Json::value_t::array: {
            size_t first = Items(at, JsonValue::Type::Array, j.size());
            for (const Json& item : j)
                Fill(first++, item);
            break;
        }
        case Json::value_t::object: {
            size_t first = Items(at, JsonValue::Type::Object, j.size());
            for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
                Name(_values[first], key);
                Fill(first++, value);
            }
            break;
        }
        case Json::value_t::number_integer:
            Set(at, JsonValue::Type::Integer)._integer = j.get<int64_t>();
            break;
        case Json::value_t::number_unsigned:
            if (uint64_t v = j.get<uint64_t>(); v > uint64_t(INT64_MAX))
                Set(at, JsonValue::Type::Unsigned)._unsigned = v;
            else
                Set(at, JsonValue::Type::Integer)._integer = int64_t(v);
            break;
        case Json::value_t::number_float:
            Set(at, JsonValue::Type::Double)._double = j.get<double>();
            break;
        case Json::value_t::string:
            SetString(at, j.get_ref<const std::string&>());
            break;
        case Json::value_t::boolean:
            Set(at, JsonValue::Type::Bool)._bool = j.get<bool>();
            break;
        default:
            Set(at, JsonValue::Type::Null);
            break;
        }
    }

    // The bytes of every key and string of a document.
    static size_t TextBytes(const Json& j) {
        size_t n = j.is_string() ? j.get_ref<const std::string&>().size() : 0;
        if (j.is_object())
            for (const auto& [key, value] : j.get_ref<const Json::object_t&>())
                n += key.size() + TextBytes(value);
        else if (j.is_array())
            for (const Json& item : j)
                n += TextBytes(item);
        return n;
    }

private:
    template <class List>
    static size_t Count(const List& list) {
        // The parser's count stops at 2^24 - 1; a longer list is counted.
        size_t n = list.size();
        if (n == 0xFFFFFF) {
            n = 0;
            for ([[maybe_unused]] auto item : list)
                ++n;
        }
        return n;
    }

    JsonValue& Set(size_t at, JsonValue::Type type) {
        JsonValue& v = _values[at];
        v._type = type;
        return v;
    }
    // Makes room for n items of the value at `at`; returns the first's index.
    size_t Items(size_t at, JsonValue::Type type, size_t n) {
        size_t first = _values.size();
        _values.resize(first + n);
        JsonValue& v = Set(at, type);
        v._size = uint32_t(n);
        v._first = first;
        return first;
    }
    std::string_view Keep(std::string_view text) {
        char* at = _text + _used;
        std::memcpy(at, text.data(), text.size());
        _used += text.size();
        return {at, text.size()};
    }
    void Name(JsonValue& v, std::string_view key) {
        v._key = Keep(key).data();
        v._keySize = uint32_t(key.size());
    }
    void SetString(size_t at, std::string_view text) {
        JsonValue& v = Set(at, JsonValue::Type::String);
        v._text = Keep(text).data();
        v._size = uint32_t(text.size());
    }

    // Sorts an object's members by key; of a key written twice the last stays.
    void SortMembers(size_t at) {
        JsonValue* m = _values.data() + _values[at]._first;
        size_t n = _values[at]._size;
        std::stable_sort(m, m + n, [](const JsonValue& a, const JsonValue& b) { return a.Key() < b.Key(); });
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i)
            if (i + 1 == n || m[i + 1].Key() != m[i].Key())
                m[kept++] = m[i];
        _values[at]._size = uint32_t(kept);
    }

    std::vector<JsonValue>& _values;
    bool _refuse;
    char* _text = nullptr;
    size_t _used = 0;
};

namespace {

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

// The fast parser's tree; false where it refuses the text (the JSON library's
// parser then says why, or reads what the fast one does not).
bool ParseFast(std::string_view text, const std::string& source, JsonDocument::DuplicateKeys duplicates,
               JsonTree& out) {
    PooledParser pooled;
    if (!pooled.parser)
        return false;
    simdjson::dom::element root;
    if (pooled.parser->parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
        return false;
    try {
        JsonTreeBuilder builder(out, text.size(), duplicates);
        builder.Fill(0, root);
        builder.Finish();
    } catch (const WrittenTwiceAt& twice) {
        WrittenTwice(source, twice.place, twice.key);
    }
    return true;
}

} // namespace

Json JsonDocument::Parse(std::string_view text, const std::string& source, DuplicateKeys duplicates) {
    JsonTree tree;
    if (ParseFast(text, source, duplicates, tree))
        return tree->ToJson();
    return ParseSlowly(text, source, duplicates);
}

JsonTree JsonDocument::ParseTree(std::string_view text, const std::string& source, DuplicateKeys duplicates) {
    JsonTree tree;
    if (ParseFast(text, source, duplicates, tree))
        return tree;
    return Tree(ParseSlowly(text, source, duplicates));
}

JsonTree JsonDocument::Tree(const nlohmann::json& json) {
    JsonTree tree;
    JsonTreeBuilder builder(tree, JsonTreeBuilder::TextBytes(json), DuplicateKeys::KeepLast);
    builder.Fill(0, json);
    builder.Finish();
    return tree;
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
