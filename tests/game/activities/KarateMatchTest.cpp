// The karate match's frame in a gameplay scene: the saved character is the one
// that fights, and only closing a later announcement ends the fight.

#include "../core/LevelFixture.h"

#include "engine/audio/AudioSource.h"
#include "game/activities/KarateMatch.h"

using namespace game;
using leveltest::Json;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// SetUp only writes the content; StartMatch then loads it with a chosen saved character. The match
// starts inactive, so each test decides when it begins.
class KarateMatchTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The HUD with its melee part.
        Json scene = leveltest::GameplayScene();
        for (Json& root : scene["objects"])
            if (root["name"] == "UI")
                for (Json& panel : root["children"])
                    if (panel["name"] == "HUD") {
                        // The HUD's first component refers to the melee part by path, and the
                        // child added next is the object at that path. Both are needed for
                        // controls->meleeHud to resolve.
                        panel["components"][0]["meleeHud"] = "UI/HUD/MeleeHud";
                        panel["children"].push_back({{"name", "MeleeHud"}, {"active", false}});
                    }
        Write("Scenes/ClassRoom", scene);
        // These fighters are nothing but a name, which is enough to tell which template was used.
        for (int i = 0; i < 3; ++i)
            Write("Prefabs/K" + std::to_string(i),
                  {{"objects", Json::array({{{"name", "Karateka" + std::to_string(i)}}})}});
        const std::string m = "Level0/PlayArea/Match";
        Json text = {{"name", "Label"},
                     {"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Text"}}})}};
        // playOnAwake is off so that showing the panel cannot start the sound by itself; the test
        // tells a clip that is set from one that is playing. The label must stay the first child,
        // because PanelText reads child 0.
        Json panel = {{"name", "Panel"},
                      {"active", false},
                      {"components", Json::array({{{"type", "AudioSource"}, {"playOnAwake", false}}})},
                      {"children", Json::array({text})}};
        Json match = {
            {"name", "Match"},
            {"active", false},
            {"components",
             {{{"type", "KarateMatch"},
               {"playerPos", m + "/Spot"},
               {"playerTemplates", {"Prefabs/K0", "Prefabs/K1", "Prefabs/K2"}},
               {"canvas", m + "/Canvas"},
               {"fightCompletePopup", m + "/Canvas/Popup"},
               {"announcementPanel", m + "/Canvas/Panel"},
               {"announcements",
                {{{"announcementText", "Fight!"}, {"announcementSound", "Sounds/click"}},
                 {{"announcementText", "K.O.!"}, {"announcementSound", "Sounds/applause"}}}}}}},
            {"children",
             Json::array({{{"name", "Spot"}, {"position", {2, 0, 3}}, {"rotation", {0, 90, 0}}},
                          {{"name", "Canvas"},
                           {"active", false},
                           {"children", Json::array({panel, {{"name", "Popup"}, {"active", false}}})}}})}};
        Json level = leveltest::Level("Level0", {"Fight"});
        // The match goes below the level's first child, which has to be PlayArea for the paths
        // built from m to lead here.
        level["objects"][0]["children"][0]["children"].push_back(match);
        Write("Resources/Levels/Chapter 1/ClassRoom/Level0", level);
        CopyShipped("Sounds/click.wav");
        CopyShipped("Sounds/applause.wav");
    }

    // Plays the level with that saved character and lets the match start.
    void StartMatch(int characterNo) {
        // The number is saved before the match is activated, since the match picks its fighter
        // from it.
        GamePrefs::SetCurrentPlayerNo(characterNo);
        Enter("ClassRoom");
        ui->OkBtnClicked(nullptr);
        world.Step(kFrame);
        engine::GameObject* go = manager->currentLevel->GetGameObject()->Find("PlayArea/Match");
        ASSERT_NE(go, nullptr);
        match = go->GetComponent<KarateMatch>();
        // Activating the object is what starts the match, and the step after it lets the start run
        // before a test looks at the result.
        go->SetActive(true);
        world.Step(kFrame);
    }

    // Being active in the hierarchy also requires the canvas above the popup to be active, so this
    // tells what is really shown.
    bool PopupShown() const { return match->fightCompletePopup->ActiveInHierarchy(); }
    bool PanelShown() const { return match->announcementPanel->ActiveInHierarchy(); }
    std::string PanelText() const {
        return match->announcementPanel->GetTransform()
            .GetChild(0)
            ->GetGameObject()
            ->GetComponent<engine::Text>()
            ->text;
    }
    bool MeleeHudShown() const { return ui->controls->meleeHud->ActiveInHierarchy(); }

    KarateMatch* match = nullptr;
};

} // namespace

TEST_F(KarateMatchTest, TheSavedCharacterFightsAtTheSpot) {
    // Character n fights as template n; a saved number with no template fights as 0.
    const std::pair<int, const char*> cases[] = {{0, "Karateka0"}, {2, "Karateka2"}, {7, "Karateka0"}};
    // Each round enters the scene anew, and StartMatch fetches match again, so no pointer from the
    // round before is used.
    for (auto [saved, expected] : cases) {
        SCOPED_TRACE(saved);
        StartMatch(saved);
        engine::GameObject* player = match->Player();
        ASSERT_NE(player, nullptr);
        // Finding the expected text at position 0 is a prefix test, so a suffix added to the name
        // of the spawned copy does no harm.
        EXPECT_EQ(player->name.rfind(expected, 0), 0u) << player->name;
        EXPECT_EQ(player->Parent(), nullptr) << "a top-level object";
        glm::vec3 p = player->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.x, 2.0f);
        EXPECT_FLOAT_EQ(p.z, 3.0f);
        // The fighter takes the spot's rotation of 90 degrees as well as its position.
        EXPECT_NEAR(player->GetTransform().EulerAngles().y, 90.0f, 1e-3);
        EXPECT_TRUE(match->canvas->ActiveInHierarchy());
        match->DisablePlayer();
        EXPECT_FALSE(player->ActiveSelf());
    }
}

TEST_F(KarateMatchTest, ClosingTheFirstAnnouncementNeverShowsThePopupOnlyALaterOneDoes) {
    StartMatch(1);
    match->ShowAnnouncement();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Fight!");
    auto* voice = match->announcementPanel->GetComponent<engine::AudioSource>();
    EXPECT_EQ(voice->clip.path, "Sounds/click");
    EXPECT_FALSE(voice->IsPlaying()) << "the clip is set, not played";
    match->PlaySound();
    EXPECT_TRUE(voice->IsPlaying());

    // Repeated closes do not add up: as long as only "Fight!" has been shown, the second and third
    // close still bring back the melee HUD and no popup.
    for (int i = 0; i < 3; ++i) {
        match->CloseAnnouncementPanel();
        world.Step(kFrame);
        EXPECT_FALSE(PopupShown()) << "close " << i;
        EXPECT_FALSE(PanelShown());
        EXPECT_TRUE(Shown("HUD"));
        EXPECT_TRUE(MeleeHudShown());
        EXPECT_FALSE(ui->controls->sprintBtn->ActiveSelf());
        EXPECT_FALSE(ui->controls->currentTaskUI->ActiveSelf());
    }

    match->ShowAnnouncement();
    EXPECT_EQ(PanelText(), "K.O.!");
    EXPECT_EQ(voice->clip.path, "Sounds/applause");
    // The same call now ends the fight, because the second announcement has been shown before it.
    match->CloseAnnouncementPanel();
    world.Step(kFrame);
    EXPECT_TRUE(PopupShown());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_FALSE(MeleeHudShown());
    // ActiveSelf is needed here: the HUD is hidden by now, so the button's own flag is the only
    // sign that it was switched back on.
    EXPECT_TRUE(ui->controls->sprintBtn->ActiveSelf());

    // Past the last announcement nothing changes.
    match->ShowAnnouncement();
    EXPECT_FALSE(PanelShown());
    // The index rests at 2, the number of announcements, and a further call neither raises it nor
    // opens the panel.
    EXPECT_EQ(match->AnnouncementIndex(), 2);
}
