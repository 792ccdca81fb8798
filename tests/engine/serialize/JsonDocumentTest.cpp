// The JSON reader gives the values the JSON library's own parser gives, and
// refuses what it refuses.

#include "engine/serialize/JsonDocument.h"
#include "engine/serialize/LoadContext.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

TEST(JsonDocument, ReadsWhatTheLibraryReadsValueForValue) {
    const char* texts[] = {
        R"({"a": 1, "b": -2, "c": 0, "d": -0, "e": 1.5, "f": 1e2, "g": -1.25e-3, "h": 18446744073709551615})",
        R"({"big": 123456789012345678901234567890, "low": -9223372036854775808, "lower": -9223372036854775809})",
        R"({"s": "plain", "esc": "a\"b\\c\/d\n\t", "u": "\u00e9\u4e3b\ud83d\ude00", "raw": "主菜单"})",
        R"([[], {}, [null, true, false], {"x": {"y": [1, [2, [3]]]}}])",
        R"(  "just a string"  )",
        R"(42)",
    };
    for (const char* text : texts) {
        nlohmann::json expected = nlohmann::json::parse(text);
        nlohmann::json got = JsonDocument::Parse(text, "t");
        EXPECT_EQ(got, expected) << text;
        EXPECT_EQ(got.dump(), expected.dump()) << text;
    }
    // Integers keep their kind: the readers tell signed, unsigned and float apart.
    nlohmann::json j = JsonDocument::Parse(R"({"p": 3, "n": -3, "f": 3.0})", "t");
    EXPECT_TRUE(j["p"].is_number_unsigned());
    EXPECT_TRUE(j["n"].is_number_integer() && !j["n"].is_number_unsigned());
    EXPECT_TRUE(j["f"].is_number_float());
}

TEST(JsonDocument, RefusesWhatTheLibraryRefusesAndKeysWrittenTwiceWhereAsked) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"a": 1,})", "t: malformed JSON"},       {R"({"a": 1e400})", "t: unreadable JSON"},
        {R"({"a": "\ud800"})", "t: malformed JSON"}, {"{\"a\": \"\xff\"}", "t: malformed JSON"},
        {R"({"a": NaN})", "t: malformed JSON"},      {"", "t: malformed JSON"},
        {R"({"a": 1} x)", "t: malformed JSON"},
    };
    for (const Case& c : cases) {
        try {
            JsonDocument::Parse(c.text, "t");
            ADD_FAILURE() << c.text << " was read";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << ": " << e.what();
        }
    }
    const char* twice = R"({"list": [{"k": 1, "k": 2}]})";
    EXPECT_EQ(JsonDocument::Parse(twice, "t")["list"][0]["k"], 2); // the last one, as the library reads it
    try {
        JsonDocument::Parse(twice, "t", JsonDocument::DuplicateKeys::Refuse);
        ADD_FAILURE() << "a key written twice was read";
    } catch (const LoadError& e) {
        EXPECT_STREQ(e.what(), "t: list[0]: the key 'k' is written twice");
    }
    // The library's parser, for what the fast one refuses, refuses it too.
    try {
        JsonDocument::Parse(R"({"n": 123456789012345678901234567890, "n": 1})", "t",
                            JsonDocument::DuplicateKeys::Refuse);
        ADD_FAILURE() << "a key written twice was read";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("the key 'n' is written twice"), std::string::npos) << e.what();
    }
}

// Content is read from the tree form: the same values, each object's members
// in the order of their keys whatever the file's, found by key in short and
// long objects alike; a key written twice is reported at its first repeat in
// the file, after anything wrong before it.
TEST(JsonDocument, TheTreeHoldsTheSameValuesMembersInKeyOrderAndRefusesKeysWrittenTwice) {
    std::string longObject = "{";
    for (int i = 39; i >= 0; --i)
        longObject += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + (i ? ", " : "}");
    const std::string texts[] = {
        R"({"z": [1, -2, 2.5, "s", null, true], "a": {"y": {}, "b": []}, "m": "\u00e9"})",
        R"({"big": 123456789012345678901234567890, "n": 18446744073709551615})", // the slow parser's
        longObject,
    };
    for (const std::string& text : texts) {
        JsonTree tree = JsonDocument::ParseTree(text, "t");
        EXPECT_EQ(tree->ToJson().dump(), nlohmann::json::parse(text).dump()) << text;
        std::vector<std::string> keys;
        for (const JsonValue& v : *tree)
            keys.emplace_back(v.Key());
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << text;
        for (const std::string& key : keys)
            EXPECT_EQ(tree->Find(key),
                      &(*tree)[size_t(std::find(keys.begin(), keys.end(), key) - keys.begin())]);
        EXPECT_EQ(tree->Find("k40"), nullptr);
        EXPECT_EQ(JsonDocument::Tree(tree->ToJson())->ToJson(), tree->ToJson()) << text;
    }
    JsonTree kinds = JsonDocument::ParseTree(R"([3, -3, 3.0, 18446744073709551615])", "t");
    EXPECT_EQ(kinds->Size(), 4u);
    EXPECT_EQ((*kinds)[0].GetType(), JsonValue::Type::Integer);
    EXPECT_EQ((*kinds)[1].Integer(), -3);
    EXPECT_EQ((*kinds)[2].GetType(), JsonValue::Type::Double);
    EXPECT_EQ((*kinds)[3].GetType(), JsonValue::Type::Unsigned);
    EXPECT_TRUE((*kinds)[0].Find("x") == nullptr && (*kinds)[0].begin() == (*kinds)[0].end());

    // In a long object, the repeat is found by sorting its keys.
    std::string longTwice = longObject, longInner = longObject;
    longTwice.insert(longTwice.size() - 1, R"(, "k3": {"a": 1, "a": 2}, "k7": 0)");
    longInner.insert(longInner.size() - 1, R"(, "z": {"a": 1, "a": 2}, "k3": 0)");
    const std::pair<std::string, const char*> twice[] = {
        {R"({"b": 1, "a": {"x": 1, "x": 2}, "b": 2})", "t: a: the key 'x' is written twice"},
        {R"({"b": 1, "b": 2, "a": {"x": 1, "x": 2}})", "t: top level: the key 'b' is written twice"},
        {R"([0, {"list": [{"k": 1}, {"k": 1, "k": 2}]}])", "t: [1].list[1]: the key 'k' is written twice"},
        {longTwice, "t: top level: the key 'k3' is written twice"},
        {longInner, "t: z: the key 'a' is written twice"},
    };
    for (const auto& [text, message] : twice) {
        try {
            JsonDocument::ParseTree(text, "t");
            ADD_FAILURE() << text << " was read";
        } catch (const LoadError& e) {
            EXPECT_STREQ(e.what(), message) << text;
        }
    }
    // Where asked, the last one is kept, in its key's place.
    JsonTree last =
        JsonDocument::ParseTree(R"({"b": 1, "a": 0, "b": 2})", "t", JsonDocument::DuplicateKeys::KeepLast);
    EXPECT_EQ(last->ToJson().dump(), R"({"a":0,"b":2})");
}
