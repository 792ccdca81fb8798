#include "engine/animation/AnimationPoseFixture.h"

#include "engine/EngineTypes.h"
#include "game/GameTypes.h"

#include "engine/serialize/Instantiate.h"

#include <map>

using namespace animtest;

namespace {

// The shipped actor template, its animator controller and its clips, read as bone turns.
class ShippedRigTest : public AnimationPoseFixture {
protected:
    void SetUp() override {
        AnimationPoseFixture::SetUp();
        RegisterEngineTypes();
        game::RegisterGameTypes();
        Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
    }
};

} // namespace

TEST_F(ShippedRigTest, AWalkingCharactersThighsSwingInTurnWithTheStridePeriodOfItsClip) {
    Prefab actor = Resources::LoadPrefab("Prefabs/Actors/Actor0");
    ASSERT_TRUE(actor) << log.Lines().back().text;
    auto walk = std::static_pointer_cast<AnimationClip>(
        Resources::LoadData("Animations/Humanoid/Walk", typeid(AnimationClip)));
    ASSERT_TRUE(walk);
    GameObject* body = Instantiate(actor.Get());
    auto* a = body->GetComponent<Animator>();
    // Walked along z at the walk's own speed: the animator finds the speed and blends into the walk.
    const float speed = 1.5f;
    auto walkFrames = [&](int n, std::vector<float>* left = nullptr, std::vector<float>* right = nullptr) {
        for (int i = 0; i < n; ++i) {
            body->GetTransform().Translate({0, 0, speed * float(kFrame)});
            world.Step(kFrame);
            if (left)
                left->push_back(PitchOf(a, "Hips/LeftUpperLeg"));
            if (right)
                right->push_back(PitchOf(a, "Hips/RightUpperLeg"));
        }
    };
    walkFrames(32);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Walk");
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_NEAR(a->GetFloat("Speed"), speed, 0.01f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().length, walk->length, 0.01f);

    const int period = int(std::lround(walk->length / kFrame)); // frames per stride
    std::vector<float> left, right;
    walkFrames(2 * period, &left, &right);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < period; ++i) {
        // One stride later the thigh is where it was; half a stride later the
        // other thigh is there.
        EXPECT_NEAR(left[size_t(i)], left[size_t(i + period)], 0.5f) << i;
        EXPECT_NEAR(left[size_t(i)], right[size_t(i + period / 2)], 0.5f) << i;
        lo = std::min(lo, left[size_t(i)]);
        hi = std::max(hi, left[size_t(i)]);
    }
    EXPECT_GT(hi - lo, 35.0f); // a real swing, forward and back
    EXPECT_LT(lo, -15.0f);
    EXPECT_GT(hi, 15.0f);

    // Standing still it blends back to the idle: the legs come together.
    for (int i = 0; i < 48; ++i)
        world.Step(kFrame);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Idle");
    EXPECT_LT(std::abs(PitchOf(a, "Hips/LeftUpperLeg") - PitchOf(a, "Hips/RightUpperLeg")), 5.0f);
}
