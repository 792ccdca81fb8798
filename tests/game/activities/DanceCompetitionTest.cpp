// The dance competition on a strip of zones, stepped exactly: the cursor is
// placed by hand over the zones (its flat collider follows its rect), the
// dancers come from two spawners, and the bar fills by the zones' scores.

#include "../core/LevelFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/activities/CollisionDetection.h"
#include "game/activities/DanceCompetition.h"

using namespace game;
using leveltest::Json;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Builds the JSON of a rect 60 units high, centred at x along the strip.
Json Rect(float x, float width) {
    return {{"type", "RectTransform"}, {"anchoredPosition", {x, 0}}, {"sizeDelta", {width, 60}}};
}

// The collider gets the same size as the rect, so what the cursor touches is what the zone shows.
// The tag is what tells one zone's rating from another's.
Json Zone(const std::string& name, const std::string& tag, float x, float width) {
    return {{"name", name},
            {"tag", tag},
            {"components",
             {Rect(x, width), {{"type", "Image"}}, {{"type", "BoxCollider2D"}, {"size", {width, 60}}}}}};
}

// An event binding in JSON that calls Say on the level's probe; the tests read the spoken words
// back from LevelProbe::calls.
Json Say(const std::string& what) {
    return {{"target", "Level0/Probe"}, {"component", "LevelProbe"}, {"method", "Say"}, {"argument", what}};
}

// Writes a whole level with a competition in it, loads it through the normal scene entry and
// starts the dance, so each test begins with the button ready and the cursor in the gap between
// Good and Goal.
class DanceCompetitionTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        const std::string c = "Level0/PlayArea/Competition";
        // Makes a spawner whose onSpawn binding points back at its own SetDanceAnimator, which is
        // how the spawned dancer reaches the competition. The path must match where the spawner
        // sits in the level, hence the shared prefix c.
        auto dancer = [&](const std::string& name) {
            Json handOver = {
                {"target", c + "/" + name}, {"component", "SpawnObject"}, {"method", "SetDanceAnimator"}};
            Json spawner = {{"type", "SpawnObject"},
                            {"templates", {"Prefabs/Dancer", "Prefabs/Dancer"}},
                            {"onSpawn", Json::array({handOver})}};
            return Json{{"name", name}, {"components", Json::array({spawner})}};
        };
        // Idle is the default state, so a dancer found in Dance was put there by the competition
        // and didn't start that way.
        Write("Animators/Dancer", {{"type", "AnimatorController"},
                                   {"defaultState", "Idle"},
                                   {"states",
                                    {{{"name", "Idle"}, {"length", 1}, {"loop", true}},
                                     {{"name", "Dance"}, {"length", 1}, {"loop", true}}}}});
        Json animator = {{"type", "Animator"}, {"controller", "Animators/Dancer"}};
        Write("Prefabs/Dancer",
              {{"objects", Json::array({{{"name", "Dancer"}, {"components", Json::array({animator})}}})}});
        // Poor | Good | gap | Goal | untagged, 100 canvas units each; the cursor is 2 wide.
        Json cursorObject = {{"name", "Cursor"},
                             {"components", Json::array({Rect(-50, 2),
                                                         {{"type", "BoxCollider2D"}, {"size", {2, 60}}},
                                                         {{"type", "CollisionDetection"}}})}};
        Json strip = {
            {"name", "Strip"},
            {"components", Json::array({{{"type", "RectTransform"}, {"sizeDelta", {800, 80}}}})},
            {"children", Json::array({Zone("Poor", "Poor", -250, 100), Zone("Good", "Good", -150, 100),
                                      Zone("Goal", "Goal", 50, 100), Zone("Other", "Untagged", 250, 100),
                                      cursorObject})}};
        auto element = [](const std::string& name, Json components) {
            components.insert(components.begin(), Json{{"type", "RectTransform"}});
            return Json{{"name", name}, {"components", components}};
        };
        // The bar, the status badge and the canvas all start inactive, so the tests can tell that
        // the competition showed them.
        Json buttonBar = element("Bar", Json::array());
        buttonBar["active"] = false;
        buttonBar["children"] =
            Json::array({element("DanceBtn", Json::array({{{"type", "Image"}}, {{"type", "Button"}}}))});
        Json status = element("Status", Json::array({{{"type", "Image"}}}));
        status["active"] = false;
        Json progress = element(
            "Progress", Json::array({{{"type", "Image"}, {"imageType", "Filled"}, {"fillAmount", 0}}}));
        Json canvas = element("Canvas", Json::array({{{"type", "Canvas"}}}));
        canvas["active"] = false;
        canvas["children"] = Json::array({strip, buttonBar, status, progress});
        // The goals run from best to worst. Their scores 0.25 and 0.125 are exact in binary, so
        // repeated sums reach 1.0 without rounding.
        Json competition = {{"name", "Competition"},
                            {"components",
                             {{{"type", "DanceCompetition"},
                               {"canvas", c + "/Canvas"},
                               {"cursor", c + "/Canvas/Strip/Cursor"},
                               {"danceButton", c + "/Canvas/Bar/DanceBtn"},
                               {"statusImage", c + "/Canvas/Status"},
                               {"progressBar", c + "/Canvas/Progress"},
                               {"danceGoals",
                                {{{"scoreValue", 0.25}, {"statusSprite", "Pictures/Goal"}},
                                 {{"scoreValue", 0.125}, {"statusSprite", "Pictures/Good"}},
                                 {{"scoreValue", 0.0}, {"statusSprite", "Pictures/Poor"}}}},
                               {"onCompletion", {Say("danced")}}}}},
                            {"children", Json::array({dancer("One"), dancer("Two"), canvas})}};
        Json level = leveltest::Level("Level0", {"Dance"});
        // Places the competition under the first child of the level's root object, the spot that
        // the path in c names.
        level["objects"][0]["children"][0]["children"].push_back(competition);
        // The level file has to be in place before Enter, which loads the scene that uses it.
        Write("Resources/Levels/Chapter 1/ClassRoom/Level0", level);
        Enter("ClassRoom");
        ui->OkBtnClicked(nullptr);
        world.Step(kFrame);
        engine::GameObject* go = manager->currentLevel->GetGameObject()->Find("PlayArea/Competition");
        // A fatal failure here leaves SetUp at once and GoogleTest skips the test body, so the
        // pointers below are never used unset.
        ASSERT_NE(go, nullptr);
        dance = go->GetComponent<DanceCompetition>();
        cursor = go->Find("Canvas/Strip/Cursor")->GetComponent<engine::RectTransform>();
        bar = dance->progressBar.Get();
        button = dance->danceButton.Get();
        dance->LetsDance();
        world.Step(kFrame);
    }

    // The cursor moved over x of the strip, and a few physics steps run there.
    void CursorAt(float x) {
        // The cursor jumps to x and doesn't slide there, so zones in between are not touched on
        // the way.
        cursor->anchoredPosition.x = x;
        world.RunFor(0.1, kFrame);
    }

    std::string Badge() const { return dance->statusImage->Sprite(); }

    DanceCompetition* dance = nullptr;
    engine::RectTransform* cursor = nullptr;
    engine::Image* bar = nullptr;
    engine::Button* button = nullptr;
};

} // namespace

TEST_F(DanceCompetitionTest, BothDancersDanceAndTheButtonBarShows) {
    // Each spawner lists two templates but hands over one dancer, so two spawners give two
    // participants.
    ASSERT_EQ(dance->participants.size(), 2u) << "each spawner hands its dancer over";
    for (const auto& dancer : dance->participants)
        EXPECT_EQ(dancer->GetCurrentAnimatorStateInfo().name, "Dance");
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_TRUE(dance->canvas->ActiveInHierarchy());
}

// A tap in the gap isn't lost; it stays pending until the cursor meets a zone that rates. The jump
// from -50 to 250 passes over Goal without touching it, so the tap is still waiting when the
// cursor is set down on Goal at 50.
TEST_F(DanceCompetitionTest, ATapOverNoZoneIsRatedByTheNextZoneTheCursorReaches) {
    CursorAt(-50); // the gap
    dance->DanceBtnClicked();
    world.RunFor(0.1, kFrame);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(dance->IsWaitingForRating());
    EXPECT_FALSE(dance->statusImage->GetGameObject()->ActiveInHierarchy());
    CursorAt(250); // an untagged zone does not rate
    EXPECT_TRUE(dance->IsWaitingForRating());
    CursorAt(50);
    EXPECT_EQ(Badge(), "Pictures/Goal");
    EXPECT_TRUE(dance->statusImage->GetGameObject()->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.25f);
}

TEST_F(DanceCompetitionTest, ATapOnTheEdgeOfTwoZonesIsRatedByTheBetterOne) {
    // The gold zone laid over the good one: the cursor touches both.
    engine::GameObject* goal = dance->GetGameObject()->Find("Canvas/Strip/Goal");
    ASSERT_NE(goal, nullptr);
    // Goal now covers -200 to -100 just as Good does. The fill of 0.25 shows that the better zone
    // alone counts; both together would give 0.375.
    goal->GetComponent<engine::RectTransform>()->anchoredPosition.x = -150;
    CursorAt(-150);
    dance->DanceBtnClicked();
    world.RunFor(0.1, kFrame);
    EXPECT_EQ(Badge(), "Pictures/Goal");
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.25f);
}

// One tap earns one rating, however long the cursor stays: the fill stops at 0.125. CheckProgress
// then hides the badge and frees the button, and without a new tap the zone adds nothing more.
TEST_F(DanceCompetitionTest, TheCursorStillInTheZoneDoesNotRateAgain) {
    CursorAt(-150);
    dance->DanceBtnClicked();
    world.RunFor(0.5, kFrame); // 25 reports of the same zone
    EXPECT_EQ(Badge(), "Pictures/Good");
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.125f);
    dance->CheckProgress();
    world.RunFor(0.5, kFrame); // no tap waiting: no rating
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.125f);
    EXPECT_FALSE(dance->statusImage->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(button->IsInteractable());
}

TEST_F(DanceCompetitionTest, AFillOfExactlyOneCompletesAndLessGoesOn) {
    CursorAt(50);
    // The list of calls is static and outlives a test, so it is emptied before the completion call
    // is counted.
    leveltest::LevelProbe::calls.clear();
    // The fill goes 0.25, 0.5, 0.75, 1.0. After the first three taps CheckProgress hands the
    // button back; after the fourth it ends the competition.
    for (int tap = 1; tap <= 4; ++tap) {
        SCOPED_TRACE(tap);
        dance->DanceBtnClicked();
        world.RunFor(0.1, kFrame);
        dance->CheckProgress();
        world.Step(kFrame);
        if (tap < 4) {
            EXPECT_TRUE(button->IsInteractable());
            EXPECT_TRUE(leveltest::LevelProbe::calls.empty());
        }
    }
    // Exact equality is meant here, since four times 0.25 gives exactly 1.
    EXPECT_EQ(bar->FillAmount(), 1.0f);
    // A list with one entry also shows that the completion event fired once and not on an earlier
    // tap.
    EXPECT_EQ(leveltest::LevelProbe::calls, std::vector<std::string>{"danced"});
    EXPECT_FALSE(dance->canvas->ActiveInHierarchy());
    EXPECT_FALSE(dance->GetGameObject()->ActiveInHierarchy());
}

TEST_F(DanceCompetitionTest, PausingTheCursorSetsItsAnimatorsSpeed) {
    auto* animator = cursor->GetGameObject()->AddComponent<engine::Animator>();
    auto* detection = cursor->GetGameObject()->GetComponent<CollisionDetection>();
    // The animator is added after the level has loaded, so the test hands it to the component
    // itself before calling PauseAnimator.
    detection->_animator = animator;
    detection->PauseAnimator(0.0f);
    EXPECT_EQ(animator->speed, 0.0f);
    detection->PauseAnimator(1.0f);
    EXPECT_EQ(animator->speed, 1.0f);
}
