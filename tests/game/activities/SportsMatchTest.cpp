// The ball match on a small pitch stepped exactly: a soccer penalty against a
// goalkeeper who stands in the middle of the goal, and basketball throws at a
// hoop with a miss detector on the ground. The aim is set by turning the
// direction marker as the swing would.

#include "../core/LevelFixture.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "game/activities/BallScript.h"
#include "game/activities/SportsMatch.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

using namespace game;
using leveltest::Json;

namespace {

// A sixtieth has no exact binary form, so the time checks below allow one frame and a little
// rounding.
constexpr double kFrame = 1.0 / 60.0;

// The position is the centre of the box, so the ground at y -0.5 with a height of 1 has its top at
// 0. A trigger reports the ball and lets it through; other boxes stop it. The tag is left out when
// empty.
Json Box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger, const std::string& tag = "") {
    Json o = {{"name", name},
              {"position", {at.x, at.y, at.z}},
              {"components",
               {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}, {"isTrigger", trigger}}}}};
    if (!tag.empty())
        o["tag"] = tag;
    return o;
}

Json Ui(const std::string& name, Json components) {
    return {{"name", name}, {"components", components}};
}

// An event entry that calls the level's probe with a word; the words gather in LevelProbe::calls,
// where a test can read them.
Json Say(const std::string& what) {
    return {{"target", "Level0/Probe"}, {"component", "LevelProbe"}, {"method", "Say"}, {"argument", what}};
}

// The match of the level; basketball has a hoop at 4.5 m instead of a goal.
Json Match(BallType type) {
    const bool soccer = type == BallType::SoccerBall;
    // The references below are scene paths, so this prefix and the names in the tree further down
    // must change together.
    const std::string m = "Level0/PlayArea/Match/";
    Json match = {{"type", "SportsMatch"},
                  {"matchType", soccer ? "SoccerBall" : "BasketBall"},
                  {"ballTemplate", soccer ? "Prefabs/TestSoccerBall" : "Prefabs/TestBasketBall"},
                  {"directionObjectAnimator", m + "Direction"},
                  {"ballStartPos", m + "BallStart"},
                  {"resetTrigger", m + "MissDetector"},
                  {"winNotifications", {"Great shot"}},
                  {"happyCrowd", {m + "Fan"}},
                  {"canvas", m + "Canvas"},
                  {"throwBtn", m + "Canvas/ThrowBtn"},
                  {"statusText", m + "Canvas/Status"},
                  {"scoreText", m + "Canvas/Score"},
                  {"remainingThrowsText", m + "Canvas/Throws"},
                  {"completePopup", m + "Canvas/Popup"},
                  {"winStatusText", m + "Canvas/Popup/Verdict"},
                  {"totalScoreText", m + "Canvas/Popup/Total"},
                  {"winningCutScene", "Level0/Won"},
                  {"losingCutScene", "Level0/Lost"},
                  {"virtualCameras", {m + "PlayerView", m + "BallView"}}};
    // Basketball has no keeper, so KeeperState() is for soccer matches only.
    if (soccer)
        match["goalKeeper"] = m + "Keeper";
    // What the detector calls when a throw ends. In soccer the keeper is reset first and the score
    // checked second; basketball has the score check alone.
    Json throwEnd = Json::array({{{"target", "Level0/PlayArea/Match"},
                                  {"component", "SportsMatch"},
                                  {"method", soccer ? "ResetGoalKeeper" : "CheckScore"},
                                  {"argument", nullptr}}});
    if (soccer)
        throwEnd.push_back(
            {{"target", "Level0/PlayArea/Match"}, {"component", "SportsMatch"}, {"method", "CheckScore"}});
    // For soccer it is a low block from z 12 to 16, behind the goal, which catches balls that went
    // past. For basketball it is a sheet 0.1 m high on the ground, which a ball meets when it
    // comes down, whether or not it went through the hoop.
    Json detector = soccer ? Box("MissDetector", {0, 0.5f, 14}, {30, 1, 4}, true)
                           : Box("MissDetector", {0, 0.05f, 5}, {30, 0.1f, 30}, true);
    // Starts inactive, and the match holds it as its resetTrigger. The timeout of 4 s ends a throw
    // whose ball does not reach it.
    detector["active"] = false;
    detector["components"].push_back({{"type", "MissDetector"}, {"timeout", 4.0}, {"onThrowEnd", throwEnd}});
    // The soccer ball starts at a height of 0.11, its own radius, so it rests on the ground; the
    // basketball starts at 1.5 m, as if from the hands. The player's view has the higher camera
    // priority, 20 against 10, and comes first in virtualCameras.
    Json children = Json::array(
        {Box("Ground", {0, -0.5f, 5}, {40, 1, 40}, false),
         {{"name", "BallStart"}, {"position", {0, soccer ? 0.11 : 1.5, 0}}},
         {{"name", "Direction"},
          {"components", {{{"type", "Animator"}}}},
          {"children", {{{"name", "Marker"}, {"rotation", {0, -90, 0}}}}}},
         {{"name", "Fan"}, {"components", {{{"type", "Animator"}, {"controller", "Animators/Crowd"}}}}},
         {{"name", "PlayerView"},
          {"components", {{{"type", "Camera"}}, {{"type", "VirtualCamera"}, {"priority", 20}}}}},
         {{"name", "BallView"},
          {"components", {{{"type", "Camera"}}, {{"type", "VirtualCamera"}, {"priority", 10}}}}},
         {{"name", "Canvas"},
          {"active", false},
          {"children",
           {Ui("ThrowBtn", {{{"type", "Image"}}, {{"type", "Button"}}}),
            Ui("Status", {{{"type", "Text"}}}),
            Ui("Score", {{{"type", "Text"}}}),
            Ui("Throws", {{{"type", "Text"}}}),
            {{"name", "Popup"},
             {"active", false},
             {"children", {Ui("Verdict", {{{"type", "Text"}}}), Ui("Total", {{{"type", "Text"}}})}}}}}},
         detector});
    if (soccer) {
        // The goal mouth is 4 m wide and 2.4 m high at z = 10; the keeper covers its middle metre.
        children.push_back(Box("Goal", {0, 1.2f, 10.6f}, {4, 2.4f, 1}, true, "Goal"));
        // Solid and just behind the goal's trigger, it holds a scored ball short of the detector
        // that begins at z 12.
        children.push_back(Box("Net", {0, 1.2f, 11.3f}, {4.4f, 2.6f, 0.2f}, false));
        // Solid, so it stops the ball, and tagged so that a touch can be told from other hits.
        Json keeper = Box("Keeper", {0, 0.9f, 9.8f}, {1, 1.8f, 0.3f}, false, "GoalKeeper");
        keeper["components"].push_back({{"type", "Animator"}, {"controller", "Animators/Keeper"}});
        children.push_back(keeper);
    } else {
        // A trigger with the same tag as the soccer goal, so the ball passes through and still
        // scores.
        children.push_back(Box("Hoop", {0, 3.0f, 4.5f}, {0.5f, 0.2f, 0.5f}, true, "Goal"));
    }
    return {{"name", "Match"}, {"position", {0, 0, 0}}, {"components", {match}}, {"children", children}};
}

// The body is kinematic, so gravity and forces leave it in place until a throw frees it. Power and
// direction together set the launch, and with the torque off the ball is pushed, not rolled.
Json Ball(const std::string& name, BallType type, glm::vec3 direction, float power, float mass) {
    return {{"objects",
             {{{"name", name},
               {"components",
                {{{"type", "SphereCollider"}, {"radius", 0.11}},
                 {{"type", "Rigidbody"}, {"mass", mass}, {"isKinematic", true}},
                 {{"type", "BallScript"},
                  {"ballType", type == BallType::SoccerBall ? "SoccerBall" : "BasketBall"},
                  {"m_UseTorque", false},
                  {"m_MovePower", power},
                  {"direction", {direction.x, direction.y, direction.z}}}}},
               {"children",
                {{{"name", "Mesh"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", "Sphere"}}}}}}}}}}};
}

// The idle state loops, and each trigger leads at once from any state to a state of its own name.
// Nothing leads back to idle, so a test that wants it again has to play it.
Json Controller(const std::string& idle, std::vector<std::string> triggers) {
    Json parameters = Json::array(), states = Json::array({{{"name", idle}, {"length", 1}, {"loop", true}}}),
         transitions = Json::array();
    for (const std::string& t : triggers) {
        parameters.push_back({{"name", t}, {"type", "Trigger"}});
        states.push_back({{"name", t}, {"length", 1}});
        transitions.push_back({{"from", "Any State"},
                               {"to", t},
                               {"conditions", {{{"parameter", t}, {"mode", "If"}}}},
                               {"duration", 0}});
    }
    return {{"type", "AnimatorController"},
            {"defaultState", idle},
            {"parameters", parameters},
            {"states", states},
            {"transitions", transitions}};
}

class SportsMatchTest : public leveltest::LevelFixture {
protected:
    void Start(BallType type) {
        // The assets are written before Enter, because the level that uses them is loaded there.
        Write("Animators/Keeper", Controller("Stand", {"BlockLeft", "BlockRight"}));
        Write("Animators/Crowd", Controller("Watch", {"Clap", "Lose"}));
        // 20 N for one 0.02 s step on 0.45 kg: 0.89 m/s per unit of direction.
        Write("Prefabs/TestSoccerBall", Ball("SoccerBall", BallType::SoccerBall, {0, 0, 14}, 20, 0.45f));
        // 30 N for 0.02 s on 0.6 kg gives 1 m/s per unit, so 5.74 m/s up and 6 m/s forward. The
        // hoop's 4.5 m are covered in 0.75 s, when the height is 1.5 + 4.31 - 2.76, about 3.05 m:
        // inside the hoop and already falling.
        Write("Prefabs/TestBasketBall", Ball("BasketBall", BallType::BasketBall, {0, 5.74f, 6}, 30, 0.6f));
        Json level = leveltest::Level("Level0", {"Play"});
        Json& children = level["objects"][0]["children"];
        // The first child is the play area, so the match is found at the path its own references
        // use.
        children[0]["children"].push_back(Match(type));
        // The closing cut-scenes sit beside the play area, which they hide.
        for (const char* name : {"Won", "Lost"})
            children.push_back({{"name", name},
                                {"active", false},
                                {"components",
                                 {{{"type", "SceneEventTrigger"},
                                   {"onEnableEvent", {Say(std::string(name) == "Won" ? "won" : "lost")}}}}}});
        Write("Resources/Levels/Chapter 1/ClassRoom/Level0", level);
        // Seeded on each start, so the keeper's dives repeat from run to run.
        engine::World::Random().Seed(7);
        Enter("ClassRoom");
        ui->OkBtnClicked(nullptr);
        world.Step(kFrame);
        engine::GameObject* go = manager->currentLevel->GetGameObject()->Find("PlayArea/Match");
        match = go ? go->GetComponent<SportsMatch>() : nullptr;
        ASSERT_NE(match, nullptr);
        button = match->throwBtn.Get();
        ASSERT_NE(button, nullptr);
    }

    // The marker turned so that its right axis points sideways by aim (-1 to 1).
    void Aim(float aim) {
        engine::GameObject* marker = match->directionObjectAnimator->GetGameObject()->Find("Marker");
        // An aim of 0 leaves the marker at -90 degrees, 1 turns it to 0 and 0.9 to about -26.
        // Beyond -1 to 1 the arcsine has no value.
        marker->GetTransform().SetLocalEulerAngles({0, -90 + glm::degrees(std::asin(aim)), 0});
    }

    // A tap with the aim held; runs until the button is back (true) or 6 s pass.
    bool Throw(float aim) {
        Aim(aim);
        EXPECT_TRUE(button->IsInteractable());
        match->ShootBall();
        EXPECT_FALSE(button->IsInteractable());
        // After the last throw the button is hidden instead of enabled, and that ends the wait as
        // well. Six seconds are longer than the detector's timeout and the pause after it.
        return world.RunUntil(
            [&] { return button->IsInteractable() || !button->GetGameObject()->ActiveInHierarchy(); }, 6.0,
            kFrame);
    }

    // Seconds from the first frame where `from` holds to the first where `to` does.
    double Between(const std::function<bool()>& from, const std::function<bool()>& to) {
        // The measure is as fine as one frame, and if the first condition already holds the clock
        // starts at once.
        EXPECT_TRUE(world.RunUntil(from, 6.0, kFrame));
        const double start = world.GetTime().time;
        EXPECT_TRUE(world.RunUntil(to, 6.0, kFrame));
        return world.GetTime().time - start;
    }

    engine::Text* TextOf(const std::string& path) const {
        engine::GameObject* go = match->GetGameObject()->Find(path);
        return go ? go->GetComponent<engine::Text>() : nullptr;
    }

    std::string KeeperState() { return match->goalKeeper->GetCurrentAnimatorStateInfo().name; }

    SportsMatch* match = nullptr;
    engine::Button* button = nullptr;
};

constexpr float kScores = 0.9f; // beside the keeper, inside the post
constexpr float kSaved = 0.0f;  // at the keeper

} // namespace

TEST_F(SportsMatchTest, FourGoalsInFiveThrowsWinThreeLoseAndTheLastThrowCounts) {
    struct Case {
        std::vector<bool> goals;
        bool wins;
    };
    // Four goals are enough wherever the miss falls, and three are not. The second row needs its
    // last throw to be counted before the verdict is reached.
    const std::vector<Case> cases = {
        {{true, true, true, true, false}, true},
        {{false, true, true, true, true}, true}, // the fourth goal is the last throw
        {{true, true, false, true, false}, false},
        {{true, false, true, false, true}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.goals));
        // Loads the level anew, so score and throws start over for each row.
        Start(BallType::SoccerBall);
        int goals = 0;
        for (bool goal : c.goals) {
            ASSERT_TRUE(Throw(goal ? kScores : kSaved));
            goals += goal;
            EXPECT_EQ(match->Score(), 10 * goals);
        }
        EXPECT_EQ(match->RemainingThrows(), 0);
        EXPECT_EQ(match->IsWinner(), c.wins);
        EXPECT_TRUE(match->completePopup->ActiveInHierarchy());
        EXPECT_FALSE(button->GetGameObject()->ActiveInHierarchy()) << "no throws after the last";
        EXPECT_EQ(TextOf("Canvas/Popup/Verdict")->text, c.wins ? "Status: Winner" : "Status: Loser");
        EXPECT_EQ(TextOf("Canvas/Popup/Total")->text, std::to_string(10 * goals));
        // The list is static and holds calls from earlier rows, so it is emptied just before the
        // cut-scene starts.
        leveltest::LevelProbe::calls.clear();
        match->StartMatchEndCutScene();
        world.RunFor(1.5, kFrame);
        // Exactly one word means the right cut-scene was switched on and the other was not.
        EXPECT_EQ(leveltest::LevelProbe::calls, std::vector<std::string>{c.wins ? "won" : "lost"});
    }
}

TEST_F(SportsMatchTest, TheButtonComesBackOneSecondAfterAGoalAndTwoAndAHalfAfterASave) {
    Start(BallType::SoccerBall);
    Aim(kScores);
    match->ShootBall();
    // Measured from the frame the score changes, not from the shot, so the ball's flight does not
    // count.
    EXPECT_NEAR(Between([&] { return match->Score() == 10; }, [&] { return button->IsInteractable(); }), 1.0,
                kFrame + 1e-6);
    EXPECT_EQ(TextOf("Canvas/Status")->text, "Great shot");
    EXPECT_EQ(match->happyCrowd[0]->GetCurrentAnimatorStateInfo().name, "Clap");
    EXPECT_EQ(match->virtualCameras[0]->GetPriority(), 20) << "the player's view is back";

    Aim(kSaved);
    // Made after the goal, so a keeper line in it can come only from the second shot.
    engine::LogCapture log;
    match->ShootBall();
    EXPECT_NEAR(Between([&] { return log.Contains("GoalKeeper"); }, [&] { return button->IsInteractable(); }),
                2.5, kFrame + 1e-6);
    EXPECT_EQ(match->Score(), 10);
    // Two of the five throws are used, the goal and the save.
    EXPECT_EQ(match->RemainingThrows(), 3);
    EXPECT_EQ(TextOf("Canvas/Status")->text, "You Missed");
}

TEST_F(SportsMatchTest, AGoalThatAlsoTouchedTheKeeperCountsOnceAndNeverAsAMiss) {
    Start(BallType::SoccerBall);
    Aim(kSaved);
    engine::LogCapture log;
    match->ShootBall();
    ASSERT_TRUE(world.RunUntil([&] { return log.Contains("GoalKeeper"); }, 3.0, kFrame));
    // The ball glances off the keeper into the net.
    match->OnGoal();
    // Longer than the 2.5 s after which a save gives the button back, so a miss still waiting from
    // the touch would have shown by now.
    world.RunFor(3.0, kFrame);
    EXPECT_EQ(match->Score(), 10);
    // The touch and the goal belong to one shot, so only one of the five throws is gone.
    EXPECT_EQ(match->RemainingThrows(), 4);
    EXPECT_EQ(TextOf("Canvas/Status")->text, "Great shot");
    EXPECT_TRUE(button->IsInteractable());
}

TEST_F(SportsMatchTest, TheKeeperDivesEitherWayWithEqualChanceWhateverTheAim) {
    Start(BallType::SoccerBall);
    int left = 0;
    const int throws = 200;
    for (int i = 0; i < throws; ++i) {
        // The same draw for two opposite aims: the dive does not follow the aim.
        std::string dives[2];
        for (int side = 0; side < 2; ++side) {
            // Both shots of a pair start from the same seed, so a difference between their dives
            // could come only from the aim.
            engine::World::Random().Seed(uint32_t(100 + i));
            Aim(side ? 1.0f : -1.0f);
            match->ShootBall();
            world.Step(kFrame);
            dives[side] = KeeperState();
            // Drops the calls the shot has scheduled, so they cannot run into the next one.
            match->CancelInvoke();
            // The dive states have no transition back, so the keeper is put on his feet by hand.
            match->goalKeeper->Play("Stand");
        }
        ASSERT_EQ(dives[0], dives[1]);
        ASSERT_TRUE(dives[0] == "BlockLeft" || dives[0] == "BlockRight") << dives[0];
        left += dives[0] == "BlockLeft";
    }
    // With 200 pairs the count must lie between 70 and 130, around the even 100.
    EXPECT_GT(left, throws * 35 / 100);
    EXPECT_LT(left, throws * 65 / 100);
}

TEST_F(SportsMatchTest, ABasketballMissEndsOnTheGroundAndGivesTheButtonBack) {
    Start(BallType::BasketBall);
    ASSERT_EQ(match->Ball(), nullptr) << "the basketball is made at the first throw";
    // Thrown fully to the side, the ball misses the hoop and lands on the detector over the
    // ground.
    ASSERT_TRUE(Throw(1.0f));
    EXPECT_EQ(match->Score(), 0);
    EXPECT_EQ(match->RemainingThrows(), 4);
    EXPECT_EQ(TextOf("Canvas/Status")->text, "You Missed");
    ASSERT_TRUE(Throw(0.0f)) << "through the hoop, then down to the ground";
    EXPECT_EQ(match->Score(), 10);
    EXPECT_EQ(match->RemainingThrows(), 3);
    // A ball that never comes down (caught on something): the detector's timeout ends the throw.
    match->ShootBall();
    // The aim is still 0 from the last throw; the ball is then stopped in the air, without speed
    // or gravity, so it cannot come down to the detector.
    world.RunFor(0.7, kFrame);
    match->Ball()->Body()->useGravity = false;
    match->Ball()->Body()->SetVelocity({0, 0, 0});
    // The button is already off, so the clock starts at once, 0.7 s into the throw. That part is
    // taken off the 4 s timeout, and the sum comes to 4.4 s.
    EXPECT_NEAR(Between([&] { return !button->IsInteractable(); }, [&] { return button->IsInteractable(); }),
                4.0 - 0.7 + 0.5 + 0.6, 0.1);
    EXPECT_EQ(match->RemainingThrows(), 2);
}
