// The JSON reader gives the values the JSON library's own parser gives, and
// refuses what it refuses.

#include "engine/serialize/JsonDocument.h"
#include "engine/serialize/LoadContext.h"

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
