/*
 * Compares FormatContent's output with literal expected text, then feeds it input it must refuse.
 * A table pairs each raw input with its one accepted result; the first test walks that table and
 * formats each result a second time. The second test expects a runtime_error for each malformed
 * text.
 */
#include "tools/format/ContentFormat.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using tools::FormatContent;

namespace {

struct Case {
    const char* name;
    const char* input;
    const char* formatted;
};

// Each expected text indents by one space per level, breaks the outermost object even when it is
// short, and ends with a newline.
const Case kCases[] = {
    {"numeric arrays stay on one line however they were written",
     "{\"objects\": [{\"name\": \"A\", \"position\": [\n0,\n1.5,\n-3\n]}]}",
     "{\n \"objects\": [\n  {\n   \"name\": \"A\",\n   \"position\": [0, 1.5, -3]\n  }\n ]\n}\n"},
    {"game objects and their lists are broken even when short",
     "{\"objects\":[{\"name\":\"A\",\"children\":[{\"name\":\"B\"}]}]}",
     "{\n \"objects\": [\n  {\n   \"name\": \"A\",\n   \"children\": [\n    {\n     \"name\": \"B\"\n    }\n "
     "  ]\n  }\n ]\n}\n"},
    {"a component that fits goes on one line, keys in their written order",
     "{\"objects\": [{\"name\": \"A\", \"components\": [\n {\n  \"type\": \"Light\",\n  \"range\": 3.0,\n  "
     "\"color\": \"#fff\"\n }\n]}]}",
     "{\n \"objects\": [\n  {\n   \"name\": \"A\",\n   \"components\": [{\"type\": \"Light\", \"range\": "
     "3.0, \"color\": \"#fff\"}]\n  }\n ]\n}\n"},
    {"what does not fit in the width is broken, its parts on one line where they fit",
     "{\"list\": [\"a123456789a123456789a123456789\", \"b123456789b123456789b123456789\", "
     "\"c123456789c123456789c123456789\", \"d123456789d123456789d123456789\"]}",
     "{\n \"list\": [\n  \"a123456789a123456789a123456789\",\n  \"b123456789b123456789b123456789\",\n"
     "  \"c123456789c123456789c123456789\",\n  \"d123456789d123456789d123456789\"\n ]\n}\n"},
    {"text stays as written, empty containers stay short",
     "{\"text\": \"\xe4\xbd\xa0\xe5\xa5\xbd / \\\"quoted\\\"\", \"none\": [], \"nothing\": {}}",
     "{\n \"text\": \"\xe4\xbd\xa0\xe5\xa5\xbd / \\\"quoted\\\"\",\n \"none\": [],\n \"nothing\": {}\n}\n"},
};

} // namespace

TEST(ContentFormatTest, WritesTheCanonicalStyle) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string once = FormatContent(c.input);
        EXPECT_EQ(once, c.formatted);
        // Guards against output that the formatter would itself lay out differently on the next
        // run.
        EXPECT_EQ(FormatContent(once), once) << "formatting twice changes nothing";
    }
}

TEST(ContentFormatTest, AFileThatCannotBeReadAsJsonIsAnErrorNotARewrite) {
    // In order: a trailing comma, a repeated key, an array left open, and a byte that is not valid
    // UTF-8.
    for (const char* bad : {"{\"a\": 1,}", "{\"a\": 1, \"a\": 2}", "[1, 2", "{\"a\": \"\xff\"}"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(FormatContent(bad), std::runtime_error);
    }
}
