// Conversations in a small gameplay scene whose dialogue panel is the shipped
// prefab: typing times, the next button, the end of a talk and the turn of
// the participants towards the player.

#include "../core/LevelFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/activities/DialoguesPanel.h"
#include "game/activities/TalkingPerson.h"
#include "game/activities/TypeDialouge.h"

#include <cmath>
#include <glm/geometric.hpp>

using namespace game;
using leveltest::Json;
using leveltest::LevelProbe;

namespace {

// Builds the JSON of one talking object. Every line of the talk shares the portrait "Pictures/"
// plus the name, and participants become paths below Level0. When the talk ends, the level's Probe
// gets Say with "talked " plus the name, so the tests find "talked Janitor" last in
// LevelProbe::calls after the Janitor's talk.
Json Person(const std::string& name, glm::vec3 position, std::vector<std::string> lines,
            std::vector<std::string> participants) {
    Json dialogues = Json::array();
    for (const std::string& line : lines)
        dialogues.push_back({{"dialogueMsg", line}, {"characterRender", "Pictures/" + name}});
    Json refs = Json::array();
    for (const std::string& p : participants)
        refs.push_back("Level0/" + p);
    return {{"name", name},
            {"position", {position.x, position.y, position.z}},
            {"components",
             {{{"type", "TalkingPerson"},
               {"participants", refs},
               {"dialogues", dialogues},
               {"onTalkingEnd",
                {{{"target", "Level0/Probe"},
                  {"component", "LevelProbe"},
                  {"method", "Say"},
                  {"argument", "talked " + name}}}}}}}};
}

// Each test gets its own level with three talkers and a Friend who can only be turned. panel and
// typer point into the loaded scene, and ended counts the lines that were typed out and waited to
// their end.
class DialogueTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The scene's dialogue panel is the one the game ships.
        std::ifstream prefab(std::string(SCHOOLDAY_CONTENT_DIR) + "/Prefabs/UI/DialoguesPanel.json");
        Write("Prefabs/UI/DialoguesPanel", Json::parse(prefab));
        CopyShipped("Sounds/dialogueBlip.wav");
        Json scene = leveltest::GameplayScene();
        // The loops go by reference because the stub panel is replaced inside scene itself. The
        // replacement keeps the name DialoguesPanel, by which the tests look it up, and starts
        // inactive so that a talk has to show it.
        for (Json& object : scene["objects"])
            if (object["name"] == "UI")
                for (Json& child : object["children"])
                    if (child["name"] == "DialoguesPanel")
                        child = {{"prefab", "Prefabs/UI/DialoguesPanel"},
                                 {"name", "DialoguesPanel"},
                                 {"active", false}};
        Write("Scenes/ClassRoom", scene);
        // The player stands at (0, 0, 5); everyone faces +Z.
        Json level = leveltest::Level("Level0", {"Talk"});
        Json& children = level["objects"][0]["children"];
        // The Teacher is listed among its own participants, so it turns as well. Friend has no
        // TalkingPerson and can turn only through the Teacher's talk; it stands one unit higher,
        // which gives its turn a downward tilt.
        children.push_back(
            Person("Teacher", {3, 0, 5}, {"Hello", "Second line", "Bye"}, {"Teacher", "Friend"}));
        children.push_back({{"name", "Friend"}, {"position", {-3, 1, 3}}});
        children.push_back(Person("Janitor", {0, 0, 9}, {"Mind the floor"}, {}));
        children.push_back(Person("Mute", {0, 0, 9}, {""}, {}));
        Write("Resources/Levels/Chapter 1/ClassRoom/Level0", level);

        Enter("ClassRoom");
        ui->OkBtnClicked(nullptr);
        panel = ui->dialoguesPanel.Get();
        ASSERT_NE(panel, nullptr) << "the screens find the panel's component";
        typer = panel->typeDialogue.Get();
        ASSERT_NE(typer, nullptr);
        typer->dialogueEnded.AddListener([this] { ++ended; });
    }

    // Gives null for an unknown name, whereas Object below needs a name that exists in the level.
    TalkingPerson* PersonNamed(const std::string& name) const {
        engine::GameObject* go = manager->currentLevel->GetGameObject()->Find(name);
        return go ? go->GetComponent<TalkingPerson>() : nullptr;
    }
    engine::Transform& Object(const std::string& name) const {
        return manager->currentLevel->GetGameObject()->Find(name)->GetTransform();
    }
    const std::string& Typed() const { return typer->txt->text; }
    // Goes through the button's click, so whatever action is installed on it at that moment runs.
    void Next() { panel->nextBtn->Click(); }
    double Now() { return world.GetTime().time; }
    // Compares whole unit vectors, height included, so a turn about the vertical axis alone would
    // not pass for a target at another height. The target must not be the object's own position,
    // as a zero vector has no direction.
    void ExpectFacing(const std::string& name, glm::vec3 target) {
        glm::vec3 want = glm::normalize(target - Object(name).Position());
        glm::vec3 forward = Object(name).Forward();
        EXPECT_NEAR(forward.x, want.x, 1e-3) << name;
        EXPECT_NEAR(forward.y, want.y, 1e-3) << name;
        EXPECT_NEAR(forward.z, want.z, 1e-3) << name;
    }

    DialoguesPanel* panel = nullptr;
    TypeDialouge* typer = nullptr;
    int ended = 0;
};

TEST_F(DialogueTest, ALineIsTypedACharacterEvery30MillisecondsAndEndsTwoSecondsLater) {
    const double start = Now();
    PersonNamed("Teacher")->StartTalking();
    EXPECT_TRUE(Shown("DialoguesPanel"));
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_EQ(typer->img->Sprite(), "Pictures/Teacher");
    // When each character of "Hello" shows, and when the line is over.
    std::vector<double> shownAt{Now() - start};
    EXPECT_EQ(Typed(), "H");
    size_t seen = Typed().size();
    // Steps of 0.01 s divide the 30 ms per character evenly, so each character falls on a step and
    // the times can be checked to 1e-6. The 3 s limit ends the loop if the line never finishes.
    while (Now() - start < 3.0 && ended == 0) {
        world.Step(0.01);
        if (Typed().size() != seen) {
            seen = Typed().size();
            shownAt.push_back(Now() - start);
        }
    }
    EXPECT_EQ(Typed(), "Hello");
    ASSERT_EQ(shownAt.size(), 5u);
    for (size_t k = 0; k < shownAt.size(); ++k)
        EXPECT_NEAR(shownAt[k], 0.03 * double(k), 1e-6) << "character " << k + 1;
    EXPECT_EQ(ended, 1);
    // The last character shows at 0.12 s, but its own 0.03 s still passes before the two-second
    // wait: 0.15 + 2.0 = 2.15 s.
    EXPECT_NEAR(Now() - start, 5 * 0.03 + 2.0, 1e-6);
}

TEST_F(DialogueTest, NextDuringTypingTypesTheFollowingLineFromItsStart) {
    PersonNamed("Teacher")->StartTalking();
    // Characters come at 0, 0.03 and 0.06 s, so two of them are visible at 0.05 s.
    world.RunFor(0.05, 0.01);
    EXPECT_EQ(Typed(), "He");
    Next();
    EXPECT_EQ(Typed(), "S");
    EXPECT_EQ(PersonNamed("Teacher")->CurrentDialogueIndex(), 1);
    // "Second line" has 11 characters and ends 2.33 s after the tap; the extra 0.005 s carries the
    // run past that moment. "Hello" would have ended 2.15 s after the start, also within this run,
    // so a count of 1 shows that its typing was dropped.
    world.RunFor(11 * 0.03 + 2.0 + 0.005, 0.01);
    EXPECT_EQ(Typed(), "Second line");
    EXPECT_EQ(ended, 1) << "only the second line got to its end";
}

TEST_F(DialogueTest, TheLastLineEndsTheTalkAndATalkOfOneLineEndsAtTheFirstTap) {
    // Switched on first, so that finding it off later proves the end of the talk did it.
    ui->controls->EnableActionBtn(true);
    PersonNamed("Janitor")->StartTalking();
    EXPECT_EQ(Typed(), "M");
    Next();
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_FALSE(Shown("DialoguesPanel"));
    EXPECT_FALSE(ui->controls->actionBtn->ActiveSelf());
    EXPECT_EQ(LevelProbe::calls.back(), "talked Janitor");

    ui->controls->EnableActionBtn(true);
    PersonNamed("Teacher")->StartTalking();
    // Three lines take three taps: the first two lead to "Second line" and "Bye", and only the
    // third ends the talk. Until then the last recorded call is still the Janitor's.
    Next();
    Next();
    EXPECT_EQ(Typed(), "B");
    EXPECT_TRUE(Shown("DialoguesPanel"));
    EXPECT_EQ(LevelProbe::calls.back(), "talked Janitor");
    Next();
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_FALSE(ui->controls->actionBtn->ActiveSelf());
    EXPECT_EQ(LevelProbe::calls.back(), "talked Teacher");
}

TEST_F(DialogueTest, ParticipantsTurnTowardsThePlayerAndAgainWhereItStandsNextTime) {
    TalkingPerson* teacher = PersonNamed("Teacher");
    engine::Transform& player = manager->currentPlayer->GetTransform();
    teacher->StartTalking();
    world.RunFor(0.08);
    // Exact equality is meant: before the delay is over the rotation has not been touched.
    EXPECT_EQ(Object("Teacher").Forward().z, 1.0f) << "the turn waits 0.1 s";
    world.RunFor(1.2);
    ExpectFacing("Teacher", player.Position());
    ExpectFacing("Friend", player.Position()); // tilted down towards the player
    // From (-3, 1, 3) to the player at (0, 0, 5) the direction is (3, -1, 2), whose unit vector
    // has a height of about -0.27.
    EXPECT_LT(Object("Friend").Forward().y, -0.2f);
    for (int i = 0; i < 3; ++i)
        Next();

    // The next talk starts on the last line, turns to the new place and types.
    player.SetPosition({3, 0, 0});
    // From the new place the Teacher has to look along -Z instead of -X, so a direction kept from
    // the first talk would fail the checks below.
    teacher->StartTalking();
    EXPECT_EQ(Typed(), "B");
    world.RunFor(1.3);
    ExpectFacing("Teacher", player.Position());
    ExpectFacing("Friend", player.Position());
    Next();
    EXPECT_EQ(LevelProbe::calls.back(), "talked Teacher");
}

TEST_F(DialogueTest, AnEmptyLineShowsNothingAndEndsAfterTwoSeconds) {
    PersonNamed("Mute")->StartTalking();
    EXPECT_EQ(Typed(), "");
    // With no characters only the two-second wait is left: nothing has ended at 1.99 s, and the
    // line is over by 2.01 s.
    world.RunFor(1.99, 0.01);
    EXPECT_EQ(ended, 0);
    world.RunFor(0.02, 0.01);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Typed(), "");
}

TEST_F(DialogueTest, ANextButtonKeepsOnlyTheLastInstalledAction) {
    int first = 0, second = 0;
    // The panel is opened without a talk, so no TalkingPerson puts its own action on the button
    // during this test.
    shared->SwitchMenu("DialoguesPanel");
    panel->SetNextBtnListener([&] { ++first; });
    panel->SetNextBtnListener([&] { ++second; });
    Next();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The count shows that the earlier action was removed. If actions piled up, one tap would run
    // them all.
    EXPECT_EQ(panel->nextBtn->onClick.ListenerCount(), 1u);
}

} // namespace
