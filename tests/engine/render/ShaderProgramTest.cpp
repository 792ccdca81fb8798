// Programs defined to be built at their first use, and the frames that build
// them ahead.

#include "RenderTest.h"

#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

namespace {

const char* kVertex = "uniform vec2 uOffset;\nvoid main() { gl_Position = vec4(uOffset, 0.0, 1.0); }\n";
// The output depends on uColor, so the compiler keeps it as an active uniform and its location is
// not -1.
const char* kFragment = "uniform vec4 uColor;\nout vec4 fragColor;\nvoid main() { fragColor = uColor; }\n";

class ShaderProgramTest : public RenderTest {};

TEST_F(ShaderProgramTest, ADefinedProgramIsBuiltAtItsFirstUseAndLooksItsUniformsUpOnce) {
    engine::ShaderProgram program;
    int located = 0, color = -1;
    // The callback writes to the locals above by reference, so they have to live until the program
    // has been built.
    program.Define("probe", kVertex, kFragment, [&](const engine::ShaderProgram& p) {
        ++located;
        color = p.Uniform("uColor");
    });
    EXPECT_TRUE(program.Pending());
    EXPECT_FALSE(program.IsValid());
    EXPECT_EQ(located, 0);

    program.Use();
    EXPECT_FALSE(program.Pending());
    ASSERT_TRUE(program.IsValid());
    EXPECT_EQ(located, 1);
    EXPECT_GE(color, 0);
    GLint current = 0;
    // Asks GL itself, to show that Use() also made the program current and did not just build it.
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLuint(current), program.Id());

    program.Use();
    EXPECT_FALSE(program.BuildAhead()) << "already built";
    EXPECT_EQ(located, 1);
}

TEST_F(ShaderProgramTest, AProgramBuiltAheadIsBuiltOnceAndOneThatDoesNotBuildSaysSoOnce) {
    engine::ShaderProgram ahead;
    ahead.Define("ahead", kVertex, kFragment);
    EXPECT_TRUE(ahead.BuildAhead());
    EXPECT_TRUE(ahead.IsValid());
    EXPECT_FALSE(ahead.BuildAhead());

    engine::ShaderProgram broken;
    bool located = false;
    // The vertex stage is the good one from above, so the error logged must name the fragment
    // stage.
    broken.Define("broken", kVertex, "void main() { this is not GLSL }\n",
                  [&](const engine::ShaderProgram&) { located = true; });
    broken.Use();
    // The second use must not try again: a failed program is no longer pending, and its error
    // stays logged once.
    broken.Use();
    EXPECT_FALSE(broken.IsValid());
    EXPECT_FALSE(broken.Pending());
    EXPECT_FALSE(located);
    EXPECT_EQ(log.Count("ShaderProgram: broken: the fragment stage does not compile"), 1);
}

// The first frame draws with what it needs (built as it draws); the frames
// after it build what is left one program a frame, with the same picture.
TEST_F(ShaderProgramTest, ASceneDrawnInTheFirstFrameLooksAsItDoesOnceEveryProgramIsBuilt) {
    MakeCamera({0, 0, -5}, 60.0f, 0, {0, 0, 0, 1});
    MakeMesh(engine::PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    std::shared_ptr<engine::Texture> first = Frame();
    ASSERT_TRUE(first);
    // At one program a frame, this leaves room for up to 30 that the first frame did not need.
    for (int i = 0; i < 30; ++i)
        world.Step(1.0 / 60);
    std::shared_ptr<engine::Texture> later = Frame();
    ASSERT_TRUE(later);
    // The cube covers about 46 x 46 = 2100 pixels. Without this check, two empty black pictures
    // would pass as the same.
    EXPECT_GT(Count(*first, {0, 0, 0}, 0, 0, kWidth, kHeight), 1000);
    EXPECT_EQ(Differing(*first, *later, 2), 0);
}

} // namespace
