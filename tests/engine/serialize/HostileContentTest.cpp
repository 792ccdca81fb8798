// Content written to break the loader: each case is a load error naming the
// file and the place, never a crash, an escaped exception or a silent infinity.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentPath.h"
#include "engine/serialize/JsonDocument.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Has a float, a double, an int and a vector so that each kind of numeric field can be given a
// value too large for it.
struct Gauge : Behaviour {
    float level = 0;
    double total = 0;
    int count = 0;
    glm::vec3 at{0};
    static void Reflect(TypeBuilder<Gauge>& t) {
        t.Field("level", &Gauge::level)
            .Field("total", &Gauge::total)
            .Field("count", &Gauge::count)
            .Field("at", &Gauge::at);
    }
};

class HostileContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterComponent<Gauge, Behaviour>("Gauge"); }
    void SetUp() override {
        Resources::SetContentRoot(content.Path());
        content.WriteJson("config/build", R"({"scenes": ["One"]})");
        ASSERT_TRUE(Resources::Install(world));
    }
    // Loads scene "One" from text and returns the error logged, or "" when it loaded.
    std::string LoadOne(const std::string& text) {
        // The first error in the log is the one returned, so lines left by an earlier call would
        // be mistaken for this one's.
        log.Clear();
        content.Write("Scenes/One.json", text);
        world.LoadScene("One");
        world.Step(1.0 / 60);
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Error)
                return line.text;
        // A load that logs no error yet builds no objects must not pass for success, hence the
        // third answer.
        return world.ActiveScene().RootObjects().empty() ? "nothing loaded" : "";
    }

    testing_support::ScratchFolder content{"schoolday-hostile"};
    World world;
    LogCapture log;
};

// Each step opens two brackets, an object and its children array, inside the two of the outer
// text. Nested(40) is 82 deep, under the bound of 128, and Nested(50000) is 100002 deep.
std::string Nested(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text + "]}";
}

} // namespace

TEST_F(HostileContentTest, BadNumbersAndDeepNestingAreErrorsNamingTheFile) {
    struct Case {
        std::string text;
        const char* message;
    };
    // Where a number fails depends on its size. 1e400 exceeds a double, so the text itself is
    // unreadable and no field is named. 1e39 fits a double but not a float (about 3.4e38), so the
    // field that receives it is named, down to the element of a vector.
    const Case cases[] = {
        {Nested(50000), "Scenes/One: nested deeper than 128 levels"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "total": 1e400}]}]})",
         "Scenes/One: unreadable JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "level": 1e39}]}]})",
         "Scenes/One: objects[0].components[0].level: number out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "at": [0, -1e39, 0]}]}]})",
         "Scenes/One: objects[0].components[0].at[1]: number out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "count": 18446744073709551615}]}]})",
         "Scenes/One: objects[0].components[0].count: integer out of range"},
        {R"({"objects": [{"name": "A", "position": [NaN, 0, 0]}]})", "Scenes/One: malformed JSON"},
    };
    for (const Case& c : cases)
        EXPECT_NE(LoadOne(c.text).find(c.message), std::string::npos)
            << c.text.substr(0, 120) << "\n  got: " << LoadOne(c.text);
    // Nesting within the bound still loads.
    EXPECT_EQ(LoadOne(Nested(40)), "");
}

TEST_F(HostileContentTest, ABrokenBuildOrderIsAnErrorNotAnAbort) {
    // The scene list itself is valid; the overflowing number beside it is enough to refuse the
    // file.
    content.WriteJson("config/build", R"({"scenes": ["One"], "x": 1e400})");
    World other;
    LogCapture errors;
    EXPECT_FALSE(Resources::Install(other));
    EXPECT_TRUE(errors.ContainsError("config/build: unreadable JSON"));
}

TEST_F(HostileContentTest, FilesAboveTheCapAreRefusedBeforeParsing) {
    // The 26 characters around the padding put the file just over the cap. A run of zeros is not a
    // valid JSON number, so getting the size message rather than a malformed one shows that the
    // size is checked first.
    std::string big = R"({"objects": [], "pad": [)" + std::string(JsonDocument::MaxFileBytes, '0') + "]}";
    EXPECT_NE(LoadOne(big).find("Scenes/One: " + std::to_string(big.size()) + " bytes, more than"),
              std::string::npos);
}

TEST_F(HostileContentTest, ContentPathsStayInsideTheContentFolder) {
    // The folder sits beside the content folder and is reached through a link within it.
    // "Link/secret.png" has nothing suspicious in its spelling, so only following the link shows
    // that it leaves.
    fs::path outside = content.Path().parent_path() / ("outside-" + content.Path().filename().string());
    fs::create_directories(outside);
    std::ofstream(outside / "secret.png") << "x";
    fs::create_symlink(outside, content.Path() / "Link");
    content.Write("Pictures/ok.png", "x");
    struct Case {
        std::string path;
        bool allowed;
    };
    // A missing file is still a valid path, as resolving does not ask whether it exists. The
    // embedded null needs the explicit length 3, or the string would end after "a".
    const Case cases[] = {
        {"Pictures/ok.png", true},
        {"Pictures/missing.png", true},
        {"/etc/shadow", false},
        {"../../../etc/passwd", false},
        {"Pictures/../../x", false},
        {"Link/secret.png", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string error;
        fs::path file = ContentPath::Resolve(c.path, error);
        EXPECT_EQ(!file.empty(), c.allowed) << c.path << ": " << error;
        if (!c.allowed) {
            EXPECT_NE(error.find("not a content path"), std::string::npos) << c.path;
        }
    }
    // The checks above are EXPECT rather than ASSERT, so a failed case still reaches this removal.
    fs::remove_all(outside);
}
