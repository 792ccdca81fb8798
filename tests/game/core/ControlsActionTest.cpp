#include "LevelFixture.h"

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/serialize/Instantiate.h"
#include "engine/thirdperson/ActionPrompt.h"
#include "engine/thirdperson/ActionTrigger.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/player/vPickupItem.h"

#include <filesystem>
#include <fstream>

using namespace game;
using leveltest::Json;
using leveltest::LevelFixture;

namespace {

// The HUD's action button (a Button, as in the shipped scenes) and the shipped
// first character, walking through its character controller; the level has a
// pick-up point and a person to talk to, 3 and 6 m along x from its start.
class ControlsActionTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Json scene = leveltest::GameplayScene();
        for (Json& object : scene["objects"])
            if (object["name"] == "UI")
                for (Json& panel : object["children"])
                    if (panel["name"] == "HUD")
                        panel["children"][0]["components"].push_back({{"type", "Button"}});
        Write("Scenes/ClassRoom", scene);
        // The shipped character, its animator and the shipped book.
        for (const char* from : {"Prefabs/Players/Player0", "Animators/Player", "Prefabs/Items/Book"}) {
            std::ifstream in(std::string(SCHOOLDAY_CONTENT_DIR) + "/" + from + ".json");
            Write(std::string(from) == "Prefabs/Players/Player0" ? "Prefabs/P0" : from, Json::parse(in));
        }
        for (const char* sound : {"Sounds/footstep1.wav", "Sounds/footstep2.wav"})
            CopyShipped(sound);
        // ... and the clips its animator plays.
        const std::filesystem::path clips = std::filesystem::path(SCHOOLDAY_CONTENT_DIR) / "Animations";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(clips))
            if (entry.path().extension() == ".json") {
                std::ifstream in(entry.path());
                std::filesystem::path rel = std::filesystem::relative(entry.path(), SCHOOLDAY_CONTENT_DIR);
                Write(rel.replace_extension().generic_string(), Json::parse(in));
            }
        Json level = leveltest::Level("Level0", {"Pick up the book", "Talk"});
        Json book = Point("BookPoint", 3.0f, 0, "picked");
        book["components"][1]["playerState"] = "PickUp";
        level["objects"][0]["children"].push_back(book);
        level["objects"][0]["children"].push_back(
            {{"name", "Floor"},
             {"components", {{{"type", "BoxCollider"}, {"size", {40, 0.2, 40}}, {"center", {0, -0.1, 0}}}}}});
        level["objects"][0]["children"].push_back(Point("Friend", 6.0f, 1, "talked"));
        Write("Resources/Levels/Chapter 1/ClassRoom/Level0", level);

        GamePrefs::SetCurrentLevel(0);
        Enter("ClassRoom");
        ui->OkBtnClicked(nullptr);
        world.Step(1.0 / 60);
        player = manager->currentPlayer.Get();
        ASSERT_NE(player, nullptr);
        start = player->GetTransform().Position();
        button = Hud().actionBtn.Get();
    }

    // An action point as the levels place them: a trigger box, the trigger
    // and its marker; its action says what it did.
    static Json Point(const std::string& name, float x, int actionType, const std::string& says) {
        Json onAction = Json::array({{{"target", "Level0/Probe"},
                                      {"component", "LevelProbe"},
                                      {"method", "Say"},
                                      {"argument", says}}});
        return {
            {"name", name},
            {"position", {x, 0, 5}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1.5, 2, 1.5}}, {"center", {0, 1, 0}}},
              {{"type", "ActionTrigger"},
               {"actionType", actionType},
               {"marker", "Level0/" + name + "/Marker"},
               {"onAction", onAction}}}},
            {"children", {{{"name", "Marker"}, {"position", {0, 2.2, 0}}}}}};
    }

    Controls& Hud() { return *ui->controls; }
    void Click() {
        button->GetComponent<engine::Button>()->Click();
        world.Step(1.0 / 60);
        world.Step(1.0 / 60);
    }
    // Walks the player along x to `x` from its start, through its controller.
    void WalkTo(float x) {
        auto* character = player->GetComponent<engine::CharacterController>();
        for (int i = 0; i < 5; ++i) {
            float now = player->GetTransform().Position().x;
            character->Move({(start.x + x - now) / float(5 - i), 0, 0});
            world.Step(1.0 / 50);
        }
    }
    std::string Picture() const { return button->GetComponent<engine::Image>()->Sprite(); }
    // The name of the point whose marker the player has as its current action.
    std::string MarkerOwner() const {
        engine::GameObject* marker = player->CurrentGenericAction.Get();
        return marker && marker->GetName() == "Marker" ? marker->Parent()->GetName() : "<none>";
    }

    PlayerController* player = nullptr;
    glm::vec3 start{0.0f};
    engine::GameObject* button = nullptr;
};

} // namespace

TEST_F(ControlsActionTest, StandingAtAPointShowsItsActionAndTheButtonRunsIt) {
    EXPECT_FALSE(button->ActiveSelf());
    struct Case {
        std::string point;
        float x;
        std::string picture, says;
    };
    for (const Case& c : {Case{"BookPoint", 3.0f, "Pictures/PickUp", "picked"},
                          Case{"Friend", 6.0f, "Pictures/Talk", "talked"}}) {
        WalkTo(c.x);
        EXPECT_TRUE(button->ActiveSelf()) << c.point;
        EXPECT_EQ(Picture(), c.picture) << c.point;
        EXPECT_EQ(MarkerOwner(), c.point);

        leveltest::LevelProbe::calls.clear();
        Click();
        EXPECT_EQ(leveltest::LevelProbe::calls, std::vector<std::string>{c.says}) << c.point;
    }

    // Walking away hides the button and forgets the marker; a click then does nothing.
    WalkTo(-3.0f);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(player->CurrentGenericAction.Get(), nullptr);
    leveltest::LevelProbe::calls.clear();
    button->GetComponent<engine::Button>()->Click();
    world.RunFor(0.1);
    EXPECT_TRUE(leveltest::LevelProbe::calls.empty());
}

TEST_F(ControlsActionTest, AMarkerSetByAnotherPointIsKeptWhenThisOneHides) {
    WalkTo(3.0f);
    engine::GameObject* other = engine::GameObject::Create("OtherMarker");
    player->CurrentGenericAction = other; // as an editor-bound event may do
    WalkTo(-3.0f);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(player->CurrentGenericAction.Get(), other);
}

TEST_F(ControlsActionTest, PressingAtAPickUpPointTakesTheBookIntoTheLeftHand) {
    // The book lies on a desk just ahead of the point, facing the player.
    engine::Prefab prefab = engine::Resources::LoadPrefab("Prefabs/Items/Book");
    ASSERT_TRUE(prefab);
    engine::GameObject* book = engine::Instantiate(prefab.Get());
    book->GetTransform().SetPosition(start + glm::vec3(3.6f, 0.7f, 0.0f));
    WalkTo(3.0f);
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_EQ(player->GetObjectInHand(), nullptr); // walking up to it takes nothing
    engine::GameObject* marker = player->CurrentGenericAction.Get();
    ASSERT_NE(marker, nullptr);

    // The pick-up reaches out at 0.3 s; the hand's box touches the book.
    Click();
    EXPECT_TRUE(player->animator->GetCurrentAnimatorStateInfo().IsName("PickUp"));
    world.RunFor(0.2);
    EXPECT_EQ(player->GetObjectInHand(), nullptr);
    world.RunFor(0.2);
    EXPECT_EQ(player->GetObjectInHand(), book);
    EXPECT_EQ(gameManager->tempItemName, "Book");
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_FALSE(player->rightPickBox->ActiveSelf());
    world.RunFor(1.2);
    EXPECT_EQ(book->Parent(),
              player->animator->GetBoneTransform(engine::HumanBodyBones::LeftHand)->GetGameObject());
    EXPECT_LT(glm::distance(book->GetTransform().LocalPosition(),
                            book->GetComponent<vPickupItem>()->objectPosInHand),
              1e-4f);
}

TEST_F(ControlsActionTest, AOneUsePickUpPointKeepsItsMarkerUntilTheHandTakesTheItem) {
    engine::Prefab prefab = engine::Resources::LoadPrefab("Prefabs/Items/Book");
    ASSERT_TRUE(prefab);
    engine::GameObject* book = engine::Instantiate(prefab.Get());
    book->GetTransform().SetPosition(start + glm::vec3(3.6f, 0.7f, 0.0f));
    engine::GameObject* point = manager->currentLevel->GetGameObject()->Find("BookPoint");
    ASSERT_NE(point, nullptr);
    point->GetComponent<engine::ActionTrigger>()->oneUse = true;
    WalkTo(3.0f);
    engine::GameObject* marker = player->CurrentGenericAction.Get();
    ASSERT_NE(marker, nullptr);

    // Used up, the point offers nothing more; its marker stays until the hand takes the book.
    Click();
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(player->CurrentGenericAction.Get(), marker);
    EXPECT_TRUE(marker->ActiveSelf());
    world.RunFor(0.4);
    EXPECT_EQ(player->GetObjectInHand(), book);
    EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(ControlsActionTest, AUsedOneUsePointGivesUpItsMarkerWhenThePlayerLeaves) {
    // Nothing lies within the hand's reach.
    engine::GameObject* point = manager->currentLevel->GetGameObject()->Find("BookPoint");
    ASSERT_NE(point, nullptr);
    auto* trigger = point->GetComponent<engine::ActionTrigger>();
    trigger->oneUse = true;
    WalkTo(3.0f);
    engine::GameObject* marker = player->CurrentGenericAction.Get();
    ASSERT_NE(marker, nullptr);
    Click();
    world.RunFor(1.0);
    EXPECT_EQ(player->CurrentGenericAction.Get(), marker);
    EXPECT_TRUE(trigger->IsUsed());

    // Walking out lets the marker go (it is no longer the player's to hide)
    // and switches the point off; back inside, it offers nothing.
    WalkTo(0.0f);
    EXPECT_EQ(player->CurrentGenericAction.Get(), nullptr);
    EXPECT_FALSE(trigger->IsEnabled());
    EXPECT_TRUE(marker->ActiveSelf());
    WalkTo(3.0f);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(player->CurrentGenericAction.Get(), nullptr);
}
