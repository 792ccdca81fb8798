#include "game/effects/ImageFader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace game;

namespace {

// 1/64 s frames add up exactly, so every fade ends on a known frame.
constexpr double kDt = 1.0 / 64;
constexpr double kEps = 1e-6;

class ImageFaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        RegisterGameTypes();
    }

    ImageFader* MakeFader(float rate = 1.0f) {
        object = engine::GameObject::Create("Fader");
        image = object->AddComponent<engine::Image>();
        image->color = engine::Color::White();
        fader = object->AddComponent<ImageFader>();
        fader->img = image;
        fader->fadeRate = rate;
        return fader;
    }

    float Alpha() const { return image->color.a; }
    bool Active() const { return object->ActiveSelf(); }
    static double Now() { return engine::Time::GameTime(); }
    void Step() { world.Step(kDt); }

    // Steps until the condition holds and returns the game time it first held (-1 on timeout).
    double TimeWhen(const std::function<bool()>& condition, double timeout = 10.0) {
        return world.RunUntil(condition, timeout, kDt) ? Now() : -1.0;
    }

    // The colour is always black with the opacity.
    void ExpectBlackWith(float alpha) const {
        EXPECT_EQ(image->color.r, 0.0f);
        EXPECT_EQ(image->color.g, 0.0f);
        EXPECT_EQ(image->color.b, 0.0f);
        EXPECT_NEAR(image->color.a, alpha, kEps);
    }

    engine::World world;
    engine::GameObject* object = nullptr;
    engine::Image* image = nullptr;
    ImageFader* fader = nullptr;
};

TEST_F(ImageFaderTest, IsTheInstanceUntilANewerFaderIsMade) {
    ImageFader* first = MakeFader();
    EXPECT_EQ(ImageFader::Instance.Get(), first);
    ImageFader* second = MakeFader();
    EXPECT_EQ(ImageFader::Instance.Get(), second);
    engine::Destroy(second->GetGameObject());
    EXPECT_EQ(ImageFader::Instance.Get(), nullptr); // gone, not dangling
}

// Every scene opens black; the fade takes 1 / fadeRate seconds and the fader
// goes inactive one second (plus the frame that sees the end) after that.
TEST_F(ImageFaderTest, SceneOpensBlackAndClearsAtItsRate) {
    for (float rate : {1.0f, 2.0f, 4.0f}) {
        SCOPED_TRACE(rate);
        MakeFader(rate);
        Step();
        ExpectBlackWith(1.0f);
        const double start = Now();
        float last = Alpha();
        double clear = TimeWhen([&] {
            EXPECT_LE(Alpha(), last); // never darkens on the way
            last = Alpha();
            return Alpha() <= 0.0f;
        });
        EXPECT_NEAR(clear - start, 1.0 / rate, kEps);
        ExpectBlackWith(0.0f);
        EXPECT_TRUE(Active());
        double inactive = TimeWhen([&] { return !Active(); });
        EXPECT_NEAR(inactive - clear, 1.0 + kDt, kEps);
        ExpectBlackWith(0.0f);
        engine::Destroy(object);
        Step();
    }
}

TEST_F(ImageFaderTest, FadeInTurnsTheScreenBlackAndKeepsIt) {
    MakeFader();
    world.RunUntil([&] { return !Active(); }, 5.0, kDt);
    fader->FadeIn();
    EXPECT_TRUE(Active());
    ExpectBlackWith(0.0f);
    const double start = Now();
    double black = TimeWhen([&] { return Alpha() >= 1.0f; });
    EXPECT_NEAR(black - start, 1.0, kEps);
    world.RunFor(5.0, kDt);
    ExpectBlackWith(1.0f);
    EXPECT_TRUE(Active());
}

TEST_F(ImageFaderTest, FadeInDuringTheLastSecondOfAFadeOutEndsClear) {
    MakeFader();
    world.RunUntil([&] { return Alpha() <= 0.0f; }, 5.0, kDt);
    world.RunFor(0.5, kDt);
    fader->FadeIn(); // the fade-out deactivates the fader half a second later
    double inactive = TimeWhen([&] { return !Active(); });
    EXPECT_GT(inactive, 0.0);
    float alphaThen = Alpha();
    EXPECT_LT(alphaThen, 1.0f);
    world.RunFor(2.0, kDt);
    EXPECT_FALSE(Active()); // screen clear, and the fade-in ended with it
    EXPECT_EQ(Alpha(), alphaThen);
}

TEST_F(ImageFaderTest, FadeInOutFadesHoldsAndClears) {
    struct Case {
        float rate;
        float hold;
    };
    for (Case c : {Case{1.0f, 1.0f}, Case{2.0f, 1.0f}, Case{1.0f, 2.5f}}) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " hold " << c.hold);
        MakeFader(c.rate);
        world.RunUntil([&] { return !Active(); }, 5.0, kDt);
        fader->FadeInOut(c.hold);
        const double start = Now();
        const double fade = 1.0 / c.rate;
        double black = TimeWhen([&] { return Alpha() >= 1.0f; });
        EXPECT_NEAR(black - start, fade, kEps);
        // Held black for the delay (from the frame that saw the end of the fade).
        double lifts = TimeWhen([&] { return Alpha() < 1.0f; });
        EXPECT_NEAR(lifts - black, kDt + c.hold + kDt, kEps);
        double clear = TimeWhen([&] { return Alpha() <= 0.0f; });
        EXPECT_NEAR(clear - lifts, fade - kDt, kEps);
        double inactive = TimeWhen([&] { return !Active(); });
        EXPECT_NEAR(inactive - clear, 1.0 + kDt, kEps);
        ExpectBlackWith(0.0f);
        engine::Destroy(object);
        Step();
    }
}

TEST_F(ImageFaderTest, FadeInOutWithNoDelayHoldsBlackForACoupleOfFrames) {
    MakeFader();
    world.RunUntil([&] { return !Active(); }, 5.0, kDt);
    fader->FadeInOut(0.0f);
    int blackFrames = 0;
    world.RunUntil(
        [&] {
            blackFrames += Alpha() >= 1.0f;
            return !Active();
        },
        5.0, kDt);
    EXPECT_GE(blackFrames, 1);
    EXPECT_LE(blackFrames, 3);
}

// Fades count game time: with the time scale at 0 nothing moves, and the
// fade picks up where it stopped.
TEST_F(ImageFaderTest, PausesWhileTimeScaleIsZero) {
    MakeFader();
    world.RunFor(0.5, kDt);
    float halfway = Alpha();
    EXPECT_NEAR(halfway, 0.5f, 0.02f);
    engine::Time::SetTimeScale(0.0f);
    world.RunFor(3.0, kDt);
    EXPECT_EQ(Alpha(), halfway);
    EXPECT_TRUE(Active());
    engine::Time::SetTimeScale(1.0f);
    double clear = TimeWhen([&] { return Alpha() <= 0.0f; });
    EXPECT_GT(clear, 0.0);
    double inactive = TimeWhen([&] { return !Active(); });
    EXPECT_NEAR(inactive - clear, 1.0 + kDt, kEps);
}

TEST_F(ImageFaderTest, TwoFadesBothWriteUntilOneEndsTheFader) {
    MakeFader();
    world.RunUntil([&] { return !Active(); }, 5.0, kDt);
    fader->FadeInOut(0.0f);
    world.RunFor(0.5, kDt);
    fader->FadeIn(); // keeps writing until the fade in-out deactivates the fader
    double inactive = TimeWhen([&] { return !Active(); });
    EXPECT_GT(inactive, 0.0);
    float alpha = Alpha();
    world.RunFor(2.0, kDt);
    EXPECT_EQ(Alpha(), alpha);
    EXPECT_FALSE(Active());
}

TEST_F(ImageFaderTest, ARateOfZeroIsLoggedAndFadesAtOne) {
    MakeFader(0.0f);
    engine::LogCapture log;
    Step(); // the opening fade
    EXPECT_TRUE(log.ContainsError("fadeRate must be above 0"));
    EXPECT_EQ(fader->fadeRate, 1.0f);
    const double start = Now();
    double clear = TimeWhen([&] { return Alpha() <= 0.0f; });
    EXPECT_NEAR(clear - start, 1.0, kEps);
}

} // namespace
