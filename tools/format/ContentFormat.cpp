#include "tools/format/ContentFormat.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

bool IsStructureKey(std::string_view key) {
    return key == "objects" || key == "children";
}

bool IsNumericArray(const Json& v) {
    return v.is_array() && !v.empty() &&
           std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
}

std::string Scalar(const Json& v) {
    // UTF-8 stays as written; invalid bytes are an error rather than replaced.
    return v.dump(-1, ' ', false, Json::error_handler_t::strict);
}

std::string OneLine(const Json& v) {
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto& [key, value] : v.items()) {
            out += first ? "" : ", ";
            out += Scalar(key) + ": " + OneLine(value);
            first = false;
        }
        return out + "}";
    }
    if (v.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i)
            out += (i ? ", " : "") + OneLine(v[i]);
        return out + "]";
    }
    return Scalar(v);
}

class Writer {
public:
    std::string out;

    // Writes v where the line so far is `column` characters long; `broken`
    // forces a container over several lines; `structure` marks the lists of
    // game objects, whose elements are broken too.
    void Value(const Json& v, size_t depth, size_t column, bool broken, bool structure) {
        if (!v.is_structured() || v.empty() || IsNumericArray(v)) {
            out += OneLine(v);
            return;
        }
        if (!broken) {
            std::string line = OneLine(v);
            // The comma that may follow counts against the width too.
            if (column + line.size() + 1 <= kContentWidth) {
                out += line;
                return;
            }
        }
        bool object = v.is_object();
        out += object ? "{\n" : "[\n";
        size_t i = 0;
        for (auto& [key, value] : v.items()) {
            out.append(depth + 1, ' ');
            size_t at = depth + 1;
            if (object) {
                std::string name = Scalar(key) + ": ";
                out += name;
                at += name.size();
            }
            bool list = object && IsStructureKey(key) && value.is_array();
            Value(value, depth + 1, at, list || (structure && value.is_object()), list);
            out += ++i < v.size() ? ",\n" : "\n";
        }
        out.append(depth, ' ');
        out += object ? "}" : "]";
    }
};

} // namespace

std::string FormatContent(const std::string& text) {
    // A key written twice would silently lose one value: refuse it instead.
    std::vector<std::set<std::string>> keys;
    auto callback = [&keys](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            keys.emplace_back();
        else if (event == Json::parse_event_t::object_end)
            keys.pop_back();
        else if (event == Json::parse_event_t::key && !keys.back().insert(parsed.get<std::string>()).second)
            throw std::runtime_error("the key " + Scalar(parsed) + " is written twice in one object");
        return true;
    };
    Json doc;
    try {
        doc = Json::parse(text, callback);
    } catch (const Json::exception& e) {
        throw std::runtime_error(e.what());
    }
    Writer w;
    w.Value(doc, 0, 0, true, false);
    return w.out + "\n";
}

} // namespace tools
