/*
 * Tests a component that carries an object's position, rotation or scale to a target over half a
 * second, after an optional delay, and reports the end through onComplete. Each flight test
 * switches on one of the three flags, starts the move and samples the object once per frame until
 * the listener has counted the end. With fixed frames of 0.05 s, a sample's place in the list
 * gives its progress, so whole paths can be compared with plain arithmetic.
 */
#include "game/player/CurveMovement.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "game/GameTypes.h"
#include "game/effects/AnimationEventTrigger.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <vector>

using namespace game;

namespace {

// Frames of 0.05 s: the flight's k-th frame is at progress 0.1 k.
class CurveMovementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
    void SetUp() override {
        engine::Prefs::UseMemory();
        item = engine::GameObject::Create("Item");
        curve = item->AddComponent<CurveMovement>();
        target = engine::GameObject::Create("Target");
        target->GetTransform().SetPosition({4, 0, 0});
        curve->onComplete.AddListener([this] { ++completed; });
    }

    // The flight's frames, from the first that moved, up to its end.
    template <class F>
    auto Fly(float delay, F sample) {
        using T = decltype(sample());
        std::vector<T> frames;
        curve->SetTarget(target);
        curve->Move(delay);
        const T before = sample();
        bool moving = false;
        // The cap of 100 frames, 5 s, ends the loop if the move never completes.
        for (int i = 0; i < 100 && completed == 0; ++i) {
            world.Step(0.05);
            // Stays set once true, so a later sample that equals the starting value is still
            // recorded.
            moving = moving || sample() != before;
            if (moving)
                frames.push_back(sample());
        }
        return frames;
    }

    engine::World world;
    engine::GameObject* item = nullptr;
    engine::GameObject* target = nullptr;
    CurveMovement* curve = nullptr;
    int completed = 0;
};

} // namespace

TEST_F(CurveMovementTest, TheArcRisesByTheHeightFactorAtMidFlight) {
    curve->isPosition = true;
    curve->animationCurve = {{{0, 0}, {0.5f, 1}, {1, 0}}}; // peaks at 1 halfway
    curve->heightFactor = 0.5f;
    curve->directionFactor = 1;
    auto path = Fly(0.0f, [&] { return item->GetTransform().Position(); });
    ASSERT_GE(path.size(), 10u);
    // x = 4 * 0.5 = 2; the curve's peak of 1 times the height factor 0.5 gives y = 0.5. In the
    // next line the curve is at 0.4, so y = 0.4 * 0.5 = 0.2.
    EXPECT_LT(glm::distance(path[4], glm::vec3(2, 0.5f, 0)), 1e-4f) << "progress 0.5";
    EXPECT_LT(glm::distance(path[1], glm::vec3(0.8f, 0.2f, 0)), 1e-4f) << "progress 0.2";
    EXPECT_LT(glm::distance(path.back(), glm::vec3(4, 0, 0)), 1e-4f);
    EXPECT_EQ(completed, 1);
    EXPECT_LE(path.size(), 11u) << "half a second, whatever the distance";
}

TEST_F(CurveMovementTest, DirectionZeroFliesStraight) {
    curve->isPosition = true;
    curve->animationCurve = {{{0, 0}, {0.5f, 1}, {1, 0}}};
    // The curve is the same as in the arc test, so only the zero factor can flatten the path. At k
    // = 4 the point is (2, 1, 0).
    curve->directionFactor = 0;
    target->GetTransform().SetPosition({4, 2, 0});
    auto path = Fly(0.0f, [&] { return item->GetTransform().Position(); });
    ASSERT_GE(path.size(), 10u);
    for (size_t k = 0; k < 10; ++k)
        EXPECT_LT(glm::distance(path[k], glm::vec3(4, 2, 0) * (0.1f * float(k + 1))), 1e-4f) << k;
}

TEST_F(CurveMovementTest, AnglesBlendAsPlainNumbers) {
    curve->isRotation = true;
    item->GetTransform().SetEulerAngles({0, 350, 0});
    target->GetTransform().SetEulerAngles({0, 10, 0});
    auto turns = Fly(0.0f, [&] { return item->GetTransform().Rotation(); });
    ASSERT_GE(turns.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        // Back through 180 (a turn of 340 degrees), not forward across 0.
        const float y = 350.0f - 340.0f * 0.1f * float(k + 1);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        // At k = 4 the angle is 350 - 170 = 180.
        EXPECT_NEAR(std::abs(glm::dot(turns[k], engine::Transform::FromEuler({0, y, 0}))), 1.0f, 1e-5f) << k;
    }
}

TEST_F(CurveMovementTest, TheStartScaleIsReadAfterTheDelay) {
    curve->isScale = true;
    curve->targetScale = glm::vec3(2.0f);
    curve->SetTarget(target);
    curve->Move(0.5f);
    // Half of the 0.5 s delay, so the scale below changes while the move is still waiting.
    world.RunFor(0.25, 0.05);
    item->GetTransform().SetLocalScale(glm::vec3(4.0f)); // changed during the wait
    std::vector<float> scales;
    for (int i = 0; i < 30 && completed == 0; ++i) {
        world.Step(0.05);
        // Leaves out the frames of the remaining wait, making scales[0] the sample at progress
        // 0.1.
        if (item->GetTransform().LocalScale().x != 4.0f)
            scales.push_back(item->GetTransform().LocalScale().x);
    }
    ASSERT_GE(scales.size(), 10u);
    // 4 - 2 * 0.1 = 3.8. Starting from the old scale of 1 it would be 1.1.
    EXPECT_NEAR(scales[0], 3.8f, 1e-4f) << "blends from 4, not from 1";
    EXPECT_NEAR(scales[4], 3.0f, 1e-4f);
    EXPECT_NEAR(scales.back(), 2.0f, 1e-4f);
}

TEST_F(CurveMovementTest, EnableDummyObjectShowsAFirstChildWithAnAnimationEventTrigger) {
    // Created as the target's first child, which is the one EnableDummyObject looks at.
    engine::GameObject* dummy = engine::GameObject::Create("Dummy", target);
    dummy->SetActive(false);
    curve->SetTarget(target);
    curve->EnableDummyObject();
    EXPECT_FALSE(dummy->ActiveSelf()) << "no AnimationEventTrigger";
    dummy->AddComponent<AnimationEventTrigger>();
    curve->EnableDummyObject();
    EXPECT_TRUE(dummy->ActiveSelf());
}
