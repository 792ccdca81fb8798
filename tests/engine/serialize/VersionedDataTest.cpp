// A type's data carries a version; fields renamed since an older version
// keep old files loading.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Version 2 renamed "speed" to "pace", version 3 "pace" to "stride" and
// brought a new "speed".
struct Walker : Behaviour {
    float stride = 0;
    float speed = 0;
    // Each rename gives the old name, the new one and the version that made the change. "speed" is
    // both a version 1 name and a field of today, so only the version of the data tells which is
    // meant. The renames are listed newest first, yet old data still passes through them in order
    // of version.
    static void Reflect(TypeBuilder<Walker>& t) {
        t.Field("stride", &Walker::stride).Field("speed", &Walker::speed);
        t.Renamed("pace", "stride", 3).Renamed("speed", "pace", 2);
    }
};

struct Shelf {
    std::vector<std::string> books;
    static void Reflect(TypeBuilder<Shelf>& t) {
        t.Field("books", &Shelf::books).Renamed("titles", "books", 2);
    }
};

class VersionedDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterComponent<Walker, Behaviour>("Walker");
        RegisterData<Shelf>("Shelf");
    }
    void SetUp() override {
        Resources::SetContentRoot(content.Path());
        content.WriteJson("config/build", R"({"scenes": ["One"]})");
        Resources::Install(world);
    }
    // The walker of a scene whose one component entry is `fields`, or null
    // with the error in `error`.
    Walker* Load(const std::string& fields, std::string& error) {
        // The last line logged becomes the error, so lines of an earlier load must be gone.
        log.Clear();
        // The fields are pasted in as raw members after "type", so they need no braces and no
        // leading comma.
        content.WriteJson("Scenes/One", R"({"objects": [{"name": "W", "components": [{"type": "Walker", )" +
                                            fields + "}]}]}");
        world.LoadScene("One");
        world.Step(1.0 / 60);
        error = log.Lines().empty() ? "" : log.Lines().back().text;
        GameObject* w = world.ActiveScene().Find("W");
        // A failed load leaves no object "W", which is how callers tell it from a good one.
        return w ? w->GetComponent<Walker>() : nullptr;
    }

    testing_support::ScratchFolder content{"schoolday-versions"};
    World world;
    LogCapture log;
};

} // namespace

TEST_F(VersionedDataTest, OlderDataIsReadThroughTheRenamesSinceItsVersion) {
    // No version is stated in Reflect; it follows from the highest one among the renames.
    EXPECT_EQ(TypeRegistry::Find("Walker")->version, 3);
    struct Case {
        const char* fields;
        float stride, speed;
    };
    // In version 1, "speed" becomes "pace" at 2 and "stride" at 3, so its 4 ends in stride and the
    // new speed keeps its default of 0. Data of version 3 passes through no rename, and "speed" is
    // then the new field.
    const Case cases[] = {
        {R"("speed": 4)", 4, 0},                            // no version: the first
        {R"("version": 1, "speed": 4)", 4, 0},              // "speed" was renamed twice since
        {R"("version": 2, "pace": 4)", 4, 0},               // "pace" once
        {R"("version": 3, "stride": 4, "speed": 9)", 4, 9}, // today's names
    };
    for (const Case& c : cases) {
        std::string error;
        Walker* w = Load(c.fields, error);
        ASSERT_NE(w, nullptr) << c.fields << ": " << error;
        EXPECT_FLOAT_EQ(w->stride, c.stride) << c.fields;
        EXPECT_FLOAT_EQ(w->speed, c.speed) << c.fields;
    }
}

TEST_F(VersionedDataTest, VersionsItCannotReadAndNamesWrittenTwiceAreErrors) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // The third case has no version and so counts as 1: its "speed" would end in stride, which the
    // file also sets, and neither value is preferred. In the fourth, the data is already of
    // version 3, so "pace" is no longer translated.
    const Case cases[] = {
        {R"("version": 4, "stride": 1)",
         "objects[0].components[0].version: version 4 of Walker is newer than"},
        {R"("version": 0)", "components[0].version: versions start at 1"},
        {R"("speed": 1, "stride": 2)",
         "components[0].speed: 'speed' is the old name of 'stride', which is written"},
        {R"("version": 3, "pace": 1)", "components[0].pace: unknown field 'pace' of Walker"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Load(c.fields, error), nullptr) << c.fields;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.fields << "\n  got: " << error;
    }
}

TEST_F(VersionedDataTest, ADataAssetWrittenWithAnOldNameLoads) {
    content.WriteJson("Data/Old", R"({"type": "Shelf", "titles": ["a", "b"]})");
    content.WriteJson("Data/New", R"({"type": "Shelf", "version": 2, "books": ["c"]})");
    // static_pointer_cast checks nothing at run time, so the type asked for by typeid and the type
    // cast to must be the same.
    auto old = std::static_pointer_cast<Shelf>(Resources::LoadData("Data/Old", typeid(Shelf)));
    auto now = std::static_pointer_cast<Shelf>(Resources::LoadData("Data/New", typeid(Shelf)));
    ASSERT_TRUE(old && now);
    // Without a version the file counts as version 1, so "titles" is read as "books".
    EXPECT_EQ(old->books, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(now->books, std::vector<std::string>{"c"});
}
