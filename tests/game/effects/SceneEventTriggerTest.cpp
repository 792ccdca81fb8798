/*
 * Checks a scene trigger that runs lists of handlers when its object is enabled or disabled, on
 * request, and once at the end of a fade, and that reports a handler's failure to analytics
 * instead of throwing it. Tests attach handlers to a trigger made inactive, fire it, and read the
 * result from a memory analytics sink, a log capture or recorded game times. The delayed calls
 * work with a screen fader and a level manager, which a test creates only if it needs them;
 * without them errors are logged and the fade event still fires.
 */
#include "game/effects/SceneEventTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/storage/Prefs.h"
#include "engine/thirdperson/ThirdPersonCamera.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"
#include "game/core/GamePlayManager.h"
#include "game/effects/ImageFader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace game;

namespace {

// A power of two, so whole seconds fall exactly on a frame and delays can be checked to within
// kEps.
constexpr double kDt = 1.0 / 64;
constexpr double kEps = 1e-6;

class SceneEventTriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        RegisterGameTypes();
        engine::Analytics::AddSink(sink);
    }

    // A trigger on an inactive object, so listeners can be added before it wakes.
    SceneEventTrigger* MakeTrigger() {
        engine::GameObject* go = engine::GameObject::Create("Trigger");
        go->SetActive(false);
        return go->AddComponent<SceneEventTrigger>();
    }

    ImageFader* MakeFader() {
        engine::GameObject* go = engine::GameObject::Create("Fader");
        // Kept by the fixture too, so tests can read the opacity the fader sets on it.
        image = go->AddComponent<engine::Image>();
        auto* fader = go->AddComponent<ImageFader>();
        fader->img = image;
        return fader;
    }

    // A level manager whose camera shows when the player gets control back.
    GamePlayManager* MakeManager() {
        world.BeginBatch();
        engine::GameObject* go = engine::GameObject::Create("GamePlayManager");
        auto* manager = go->AddComponent<GamePlayManager>();
        camera = engine::GameObject::Create("PlayerCamera");
        // Assigned inside the batch, so the manager has its camera by the time the batch ends.
        manager->playerCamera = camera->AddComponent<engine::ThirdPersonCamera>();
        camera->SetActive(false);
        world.EndBatch();
        world.Step(kDt);
        // Hidden again in case the manager's first frame showed it; from here on an active camera
        // means control was given back.
        camera->SetActive(false);
        return manager;
    }

    // Also checks each event as it goes: anything but an error of severity Info fails the calling
    // test.
    std::vector<std::string> ErrorMessages() const {
        std::vector<std::string> out;
        for (const auto& e : sink->Events()) {
            EXPECT_EQ(e.kind, engine::AnalyticsEventKind::Error);
            EXPECT_EQ(e.severity, engine::ErrorSeverity::Info);
            out.push_back(e.message);
        }
        return out;
    }
    static double Now() { return engine::Time::GameTime(); }

    engine::World world;
    std::shared_ptr<engine::MemoryAnalyticsSink> sink = std::make_shared<engine::MemoryAnalyticsSink>();
    engine::Image* image = nullptr;
    engine::GameObject* camera = nullptr;
};

// Each event runs its handlers until one fails; the failure goes to analytics
// with the event's tag, and the game goes on.
TEST_F(SceneEventTriggerTest, AFailingHandlerIsReportedWithItsEventsTag) {
    struct Case {
        const char* name;
        // A pointer to member picks the handler list, so the same steps run on all four events.
        engine::BoundEvent SceneEventTrigger::*event;
        void (*fire)(SceneEventTrigger&);
        const char* message;
    };
    const Case cases[] = {
        {"enable", &SceneEventTrigger::onEnableEvent,
         [](SceneEventTrigger& t) { t.GetGameObject()->SetActive(true); }, "boom : SendByOnEnable"},
        {"disable", &SceneEventTrigger::onDisableEvent,
         [](SceneEventTrigger& t) {
             // The trigger starts inactive, so it has to be enabled before it can be disabled;
             // onEnableEvent has no handlers in this case and adds no report.
             t.GetGameObject()->SetActive(true);
             t.GetGameObject()->SetActive(false);
         },
         "boom : SendByOnDisable"},
        {"custom", &SceneEventTrigger::customEvent, [](SceneEventTrigger& t) { t.InvokeCustomEvent(); },
         "boom : SendByOnCustom"},
        {"fade", &SceneEventTrigger::fadeEvent, [](SceneEventTrigger& t) { t.InvokeEvent(); },
         "boom : SendByOnFade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink is shared by all cases, and the comparison below expects exactly one message.
        sink->Clear();
        SceneEventTrigger* trigger = MakeTrigger();
        std::vector<int> ran;
        engine::BoundEvent& event = trigger->*c.event;
        event.AddListener([&] { ran.push_back(1); });
        event.AddListener([] { throw std::runtime_error("boom"); });
        event.AddListener([&] { ran.push_back(3); });
        c.fire(*trigger);
        // The second handler throws, so the third never adds its 3.
        EXPECT_EQ(ran, std::vector<int>{1});
        EXPECT_EQ(ErrorMessages(), std::vector<std::string>{c.message});
        world.Step(kDt);
        EXPECT_TRUE(trigger->IsAlive());
    }
}

TEST_F(SceneEventTriggerTest, EnableAndDisableFireEveryTime) {
    SceneEventTrigger* trigger = MakeTrigger();
    int enabled = 0, disabled = 0;
    trigger->onEnableEvent.AddListener([&] { ++enabled; });
    trigger->onDisableEvent.AddListener([&] { ++disabled; });
    for (int i = 0; i < 3; ++i) {
        trigger->GetGameObject()->SetActive(true);
        trigger->GetGameObject()->SetActive(false);
    }
    EXPECT_EQ(enabled, 3);
    EXPECT_EQ(disabled, 3);
    EXPECT_TRUE(sink->Events().empty());
}

// An editor binding to a method the component lacks fails when called; that
// failure is caught like any other.
TEST_F(SceneEventTriggerTest, ABrokenBindingIsReportedNotThrown) {
    SceneEventTrigger* trigger = MakeTrigger();
    engine::GameObject* target = engine::GameObject::Create("Door");
    // The component exists, so the lookup fails on the method name alone.
    target->AddComponent<SceneEventTrigger>();
    trigger->customEvent.bindings.push_back({target, "SceneEventTrigger", "Open", {}});
    EXPECT_NO_THROW(trigger->InvokeCustomEvent());
    EXPECT_EQ(ErrorMessages(), std::vector<std::string>{"no method Open on Door : SendByOnCustom"});
}

// fadeEvent fires once in the component's life, even when its handler failed.
TEST_F(SceneEventTriggerTest, FadeEventFiresAtMostOnce) {
    SceneEventTrigger* trigger = MakeTrigger();
    int fired = 0;
    trigger->fadeEvent.AddListener([&] {
        // Counted before the throw, so a repeated call would show up even though the handler fails
        // each time.
        ++fired;
        throw std::runtime_error("late");
    });
    for (int i = 0; i < 3; ++i)
        trigger->InvokeEvent();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(trigger->IsCalled());
    EXPECT_EQ(ErrorMessages(), std::vector<std::string>{"late : SendByOnFade"});
}

// ShowFadeMenu(2): the screen goes black in about a second and stays black;
// at 2 s the player gets control back and then fadeEvent fires.
TEST_F(SceneEventTriggerTest, ShowFadeMenuGivesControlBackAndFiresWhileBlack) {
    MakeFader();
    MakeManager();
    world.RunFor(3.0, kDt); // the scene's opening fade is over
    SceneEventTrigger* trigger = MakeTrigger();
    trigger->GetGameObject()->SetActive(true);
    // Negative means not fired yet; game time is already about three seconds here.
    double firedAt = -1;
    bool cameraShownFirst = false;
    float alphaThen = -1;
    trigger->fadeEvent.AddListener([&] {
        firedAt = Now();
        // Read inside the handler, so it shows what had already happened when the event fired, not
        // just by the end of the test.
        cameraShownFirst = camera->ActiveSelf();
        alphaThen = image->color.a;
    });
    const double start = Now();
    // Bound as the editor binds it, with its delay.
    trigger->customEvent.bindings.push_back(
        {trigger->GetGameObject(), "SceneEventTrigger", "ShowFadeMenu", 2.0f});
    trigger->InvokeCustomEvent();
    // Stops one frame short of the delay, at 127 of 128 frames, to show that neither the camera
    // nor the event comes early. kEps absorbs rounding in the comparison.
    world.RunUntil([&] { return Now() - start >= 2.0 - kDt - kEps; }, 5.0, kDt);
    EXPECT_LT(firedAt, 0.0);
    EXPECT_FALSE(camera->ActiveSelf());
    world.RunUntil([&] { return firedAt >= 0.0; }, 1.0, kDt);
    EXPECT_NEAR(firedAt - start, 2.0, kEps);
    EXPECT_TRUE(cameraShownFirst);
    EXPECT_EQ(alphaThen, 1.0f);
    world.RunFor(5.0, kDt);
    EXPECT_FALSE(ImageFader::Instance->GetGameObject()->ActiveSelf()); // faded back
    EXPECT_TRUE(sink->Events().empty());
}

// The end of the game-start cut-scene sets the level up each time it is
// called, but hands over to the level start only once.
TEST_F(SceneEventTriggerTest, EndGameStartingCutSceneSetsUpEachTimeAndFiresOnce) {
    MakeFader();
    MakeManager();
    SceneEventTrigger* trigger = MakeTrigger();
    trigger->GetGameObject()->SetActive(true);
    int fired = 0;
    trigger->fadeEvent.AddListener([&] { ++fired; });
    engine::LogCapture log;
    const double start = Now();
    trigger->EndGameStartingCutScene(1.0f);
    EXPECT_TRUE(ImageFader::Instance->GetGameObject()->ActiveSelf());
    world.RunUntil([&] { return fired > 0; }, 3.0, kDt);
    // One second is exactly 64 frames, so no frame of tolerance is needed.
    EXPECT_NEAR(Now() - start, 1.0, kEps);
    trigger->EndGameStartingCutScene(1.0f);
    // Long enough for the second call's one-second delay to run out, so a second firing would be
    // counted.
    world.RunFor(3.0, kDt);
    EXPECT_EQ(fired, 1);
    // No level object in this test scene: each set-up says so.
    EXPECT_EQ(log.Count("CurrentLevelSettings: no level at"), 2);
}

TEST_F(SceneEventTriggerTest, FadeOutOnlyWhenTheFaderIsShown) {
    ImageFader* fader = MakeFader();
    world.RunFor(3.0, kDt);
    // The FadeOut check below means something only if the opening fade has ended and hidden the
    // fader.
    ASSERT_FALSE(fader->GetGameObject()->ActiveSelf());
    SceneEventTrigger* trigger = MakeTrigger();
    trigger->FadeOut();
    EXPECT_FALSE(fader->GetGameObject()->ActiveSelf()); // already clear
    // FadeIn brings the black up and FadeOut takes it away; the object stays active while black
    // and is hidden once clear.
    trigger->FadeIn();
    EXPECT_TRUE(fader->GetGameObject()->ActiveSelf());
    world.RunFor(2.0, kDt);
    EXPECT_EQ(image->color.a, 1.0f);
    trigger->FadeOut();
    world.RunFor(3.0, kDt);
    EXPECT_FALSE(fader->GetGameObject()->ActiveSelf());
    // Called without a delay of its own; the fader must be shown at once, before any frame is run.
    trigger->ShowFadeMenu();
    EXPECT_TRUE(fader->GetGameObject()->ActiveSelf());
}

TEST_F(SceneEventTriggerTest, WithoutAFaderOrManagerItLogsAndGoesOn) {
    SceneEventTrigger* trigger = MakeTrigger();
    int fired = 0;
    trigger->fadeEvent.AddListener([&] { ++fired; });
    engine::LogCapture log;
    trigger->FadeIn();
    trigger->ShowFadeMenu(0.5f);
    EXPECT_TRUE(log.ContainsError("no ImageFader"));
    // Control is given back only when the 0.5 s delay ends, so the manager's error needs these
    // frames. The event fires all the same.
    world.RunFor(1.0, kDt);
    EXPECT_TRUE(log.ContainsError("no GamePlayManager"));
    EXPECT_EQ(fired, 1);
}

} // namespace
