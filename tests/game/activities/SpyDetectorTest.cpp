// The spy's alarm around the player of a level in play: the meter, the
// alert, and the catch that fails the level once.

#include "../core/LevelFixture.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/activities/SpyDetector.h"

using namespace game;

namespace {

class SpyDetectorTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Enter("ClassRoom");
        ui->OkBtnClicked(nullptr);
        world.Step(1.0 / 60);
        world.BeginBatch();
        engine::GameObject* meterObject = engine::GameObject::Create("Meter");
        meterObject->AddComponent<engine::RectTransform>();
        meter = meterObject->AddComponent<engine::Slider>();
        alert = engine::GameObject::Create("Danger");
        alert->SetActive(false);
        spy = engine::GameObject::Create("Spy")->AddComponent<SpyDetector>();
        spy->followingSlider = meter;
        spy->dangerAlert = alert;
        spy->detectionRadius = 5.0f;
        world.EndBatch();
        Place(20.0f);
    }

    // The spy this far from the player along x, measured in the next frame.
    void Place(float distance) {
        glm::vec3 player = manager->currentPlayer->GetTransform().Position();
        spy->GetTransform().SetPosition(player + glm::vec3(distance, 0, 0));
        world.Step(1.0 / 60);
    }
    int Fails() const {
        int n = 0;
        for (const std::string& p : Progressions())
            n += p.rfind("Fail", 0) == 0;
        return n;
    }

    engine::Slider* meter = nullptr;
    engine::GameObject* alert = nullptr;
    SpyDetector* spy = nullptr;
    engine::LogCapture log;
};

TEST_F(SpyDetectorTest, TheMeterReadsTheDistanceAsAFractionOfTheRadiusAndACloseSpyCatchesOnce) {
    struct Case {
        float distance;
        bool alertShown;
        float meterValue; // the meter keeps its last value outside the radius
        bool caught;
    };
    const Case cases[] = {
        {20.0f, false, 0.0f, false}, {5.0f, true, 1.0f, false}, {2.5f, true, 0.5f, false},
        {6.0f, false, 0.5f, false},  {0.5f, true, 0.1f, false}, {0.25f, true, 0.05f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        Place(c.distance);
        EXPECT_EQ(alert->ActiveSelf(), c.alertShown);
        EXPECT_FLOAT_EQ(meter->Value(), c.meterValue);
        EXPECT_EQ(spy->HasCaught(), c.caught);
        EXPECT_EQ(Fails(), c.caught ? 1 : 0);
    }
    EXPECT_EQ(log.Count("GameOver"), 1);
    // Caught once is enough: the detector watches no more.
    Place(0.1f);
    Place(3.0f);
    EXPECT_FLOAT_EQ(meter->Value(), 0.05f);
    EXPECT_EQ(Fails(), 1);
    world.RunFor(1.0);
    EXPECT_TRUE(Shown("LevelFail"));
}

} // namespace
