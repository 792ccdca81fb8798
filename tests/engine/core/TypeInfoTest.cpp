// The registry finds a type's fields by name, through its chain of bases.

#include "engine/core/TypeInfo.h"
#include "engine/serialize/Reflect.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Runner : Behaviour {
    float speed = 0;
    static void Reflect(TypeBuilder<Runner>& t) { t.Field("speed", &Runner::speed); }
};

struct Sprinter : Runner {
    int laps = 0;
    static void Reflect(TypeBuilder<Sprinter>& t) {
        t.Field("laps", &Sprinter::laps).Field("speed", &Sprinter::speed);
    }
};

} // namespace

TEST(TypeInfoTest, FindFieldSearchesTheTypeThenItsBases) {
    const TypeInfo& runner = RegisterComponent<Runner, Behaviour>("FieldRunner");
    const TypeInfo& sprinter = RegisterComponent<Sprinter, Runner>("FieldSprinter");
    ASSERT_NE(runner.FindField("speed"), nullptr);
    EXPECT_EQ(runner.FindField("laps"), nullptr) << "a base knows nothing of its derived types";
    const FieldInfo* laps = sprinter.FindField("laps");
    ASSERT_NE(laps, nullptr);
    EXPECT_EQ(laps->name, "laps");
    EXPECT_TRUE(laps->codec) << "every registered field can be read";
    // The derived type's own "speed" comes first; a name no type has is null.
    EXPECT_EQ(sprinter.FindField("speed"), sprinter.fields[1].get());
    EXPECT_NE(sprinter.FindField("speed"), runner.FindField("speed"));
    EXPECT_EQ(sprinter.FindField("stamina"), nullptr);
}
