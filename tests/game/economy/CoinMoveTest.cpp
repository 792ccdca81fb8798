/*
 * Flies coins across a canvas to a target and checks where they land, how they grow, which events
 * they fire and when they make a sound. The fixture builds the canvas and the target, and the
 * tests create coins under that canvas, start most of them with SetCoinsMove and step the world
 * until the coin has removed itself. Since a finished coin is gone, the tests watch it through a
 * Ref and keep the last position read while it was alive. That position is then compared with the
 * target's, both read through UiPosition.
 */
#include "game/economy/CoinMove.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/effects/UiPosition.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/SoundController.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace game;

namespace {

// A power of two, so the step is exact in binary and 64 steps add up to exactly one second.
constexpr double kDt = 1.0 / 64;

class CoinMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        RegisterGameTypes();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform::Require(*canvas);
        engine::GameObject* bar = engine::GameObject::Create("CoinsBar", canvas);
        target = &engine::RectTransform::Require(*bar);
        target->anchoredPosition = {400.0f, 250.0f}; // (1040, 610) on the 1280x720 canvas
    }

    // The coin doesn't fly yet: the caller starts it with SetCoinsMove. Each call points the
    // fixture's coin field at the new object, so a test can make several coins in turn.
    CoinMove* MakeCoin(AnimationCurve curve, int directionFactor) {
        coin = engine::GameObject::Create("Coin", canvas);
        engine::RectTransform::Require(*coin);
        auto* move = coin->AddComponent<CoinMove>();
        move->animationCurve = std::move(curve);
        move->directionFactor = directionFactor;
        return move;
    }

    glm::vec3 CoinPosition() const { return UiPosition::Get(*coin); }
    glm::vec3 TargetPosition() const { return UiPosition::Get(*target->GetGameObject()); }

    engine::World world;
    engine::GameObject* canvas = nullptr;
    engine::RectTransform* target = nullptr;
    // A plain pointer that isn't cleared when the coin removes itself, so it may be followed only
    // while a Ref to the coin still holds.
    engine::GameObject* coin = nullptr;
};

// The last position is the target plus 600 x the clamped curve value x the factor.
TEST_F(CoinMoveTest, LandsOnTheTargetOffsetByTheClampedSwerve) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        int factor;
        float offset;
    };
    // With the factor -1, a curve value of 0.5 gives 600 x 0.5 x -1 = -300. The value 2.5 is
    // clamped to 1 and gives 600, while -3 is clamped to 0 and gives 0 even with the factor 2. The
    // first curve swerves on the way but ends at 0, so that coin lands on the target itself.
    const Case cases[] = {
        {"ends at 0", AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f), 1, 0.0f},
        {"straight", AnimationCurve::Constant(0.5f), 0, 0.0f},
        {"half, left", AnimationCurve::Constant(0.5f), -1, -300.0f},
        {"above 1", AnimationCurve::Constant(2.5f), 1, 600.0f},
        {"below 0", AnimationCurve::Constant(-3.0f), 2, 0.0f},
        {"twice", AnimationCurve::Constant(1.0f), 2, 1200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoinMove* move = MakeCoin(c.curve, c.factor);
        const glm::vec3 start{100.0f, 100.0f, 0.0f};
        move->SetCoinsMove(start, target);
        glm::vec3 last = CoinPosition();
        float lastScale = coin->GetTransform().LocalScale().x;
        // Read right after the start, before any step: the coin begins at no less than a fifth of
        // its full size, with a small allowance for rounding.
        EXPECT_GT(lastScale, 0.2f - 1e-6f);
        int frames = 0;
        engine::Ref<engine::GameObject> alive(coin);
        world.RunUntil(
            [&] {
                // This test has to come first, because the lines after it read the coin. Returning
                // true ends the run and leaves the values of the last frame in which the coin
                // existed.
                if (!alive)
                    return true;
                ++frames;
                last = CoinPosition();
                float s = coin->GetTransform().LocalScale().x;
                // The scale may stay the same from one frame to the next but must not shrink.
                EXPECT_GE(s, lastScale);
                lastScale = s;
                return false;
            },
            3.0, kDt);
        EXPECT_FALSE(alive); // removed itself
        // The swerve shifts the landing point along x only; y must match the target in each case.
        EXPECT_NEAR(last.x, TargetPosition().x + c.offset, 1e-3);
        EXPECT_NEAR(last.y, TargetPosition().y, 1e-3);
        EXPECT_FLOAT_EQ(lastScale, 1.0f);
        // The flight lasts about one second: with two steps of leeway, 62 to 66 counted frames
        // pass.
        EXPECT_NEAR(frames * kDt, 1.0, 2 * kDt);
    }
}

TEST_F(CoinMoveTest, FiresStartAndCompleteAndFollowsAMovingTarget) {
    CoinMove* move = MakeCoin(AnimationCurve::Constant(0.0f), 1);
    int started = 0, completed = 0;
    move->onStart.AddListener([&] { ++started; });
    // The handler counts before it throws, so the test can show both that it ran once and that the
    // coin is still removed afterwards.
    move->onComplete.AddListener([&] {
        ++completed;
        throw std::runtime_error("a broken handler does not keep the coin");
    });
    move->SetCoinsMove({0.0f, 0.0f, 0.0f}, target);
    // No step has been run yet, so onStart must fire inside SetCoinsMove itself.
    EXPECT_EQ(started, 1);
    world.RunFor(0.5, kDt);
    // Moved about halfway through the flight, to (240, 110) on the canvas. A coin that kept the
    // position it was given at the start would land at (1040, 610) and miss.
    target->anchoredPosition = {-400.0f, -250.0f};
    glm::vec3 last{0.0f};
    engine::Ref<engine::GameObject> alive(coin);
    world.RunUntil(
        [&] {
            if (alive)
                last = CoinPosition();
            return !alive;
        },
        2.0, kDt);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(alive);
    EXPECT_NEAR(last.x, TargetPosition().x, 1e-3);
    EXPECT_NEAR(last.y, TargetPosition().y, 1e-3);
}

// Coins in the menus sound; coins in a level (the HUD shown) are silent.
TEST_F(CoinMoveTest, CoinsSoundOnlyOutsideTheHud) {
    engine::Audio::Shutdown();
    engine::Prefs::SetInt("Sound", 1);
    engine::AudioClipRef buy{"buy", engine::AudioClip::Tone("buy", 660, 0.5f)};
    // The menu list and the audio sources are filled in before the batch closes, so the managers
    // are wired up when it ends.
    world.BeginBatch();
    engine::GameObject* root = engine::GameObject::Create("SharedUI");
    auto* ui = root->AddComponent<SharedUI>();
    engine::GameObject* hud = engine::GameObject::Create("HUD", root);
    ui->allMenus = {{"HUD", hud}};
    auto* sound = engine::GameObject::Create("Sound")->AddComponent<SoundController>();
    auto* effects =
        engine::GameObject::Create("Effects", sound->GetGameObject())->AddComponent<engine::AudioSource>();
    effects->playOnAwake = false;
    sound->soundAudioSource = effects;
    sound->bgAudioSource =
        engine::GameObject::Create("Music", sound->GetGameObject())->AddComponent<engine::AudioSource>();
    sound->buySound = buy;
    world.EndBatch();
    for (bool inLevel : {false, true}) {
        SCOPED_TRACE(inLevel ? "in a level" : "in the menus");
        hud->SetActive(inLevel);
        // Silences what the pass before may have left playing, which would otherwise be taken for
        // this coin's sound.
        effects->Stop();
        coin = engine::GameObject::Create("Coin", canvas);
        engine::RectTransform::Require(*coin);
        // The coin's own source is added before CoinMove because its mute flag is checked as soon
        // as CoinMove is there, before the flight starts.
        auto* own = coin->AddComponent<engine::AudioSource>();
        auto* move = coin->AddComponent<CoinMove>();
        EXPECT_EQ(own->mute, inLevel);
        move->SetCoinsMove({0.0f, 0.0f, 0.0f}, target);
        engine::Ref<engine::GameObject> alive(coin);
        world.RunUntil([&] { return !alive; }, 2.0, kDt);
        // Checked once the coin is gone: the shared effects source must be playing after a flight
        // in the menus and quiet after one with the HUD shown.
        EXPECT_EQ(effects->IsPlaying(), !inLevel);
    }
}

TEST_F(CoinMoveTest, DisablingTheCoinHidesIt) {
    CoinMove* move = MakeCoin(AnimationCurve::Constant(0.0f), 1);
    // Disabling just the component must switch off the whole object, even for a coin that was
    // never sent flying.
    move->SetEnabled(false);
    EXPECT_FALSE(coin->ActiveSelf());
}

} // namespace
