// The shipped fighters hand to hand, stepped exactly at 60 frames a second:
// the hit volumes go live on the attack states' events, a swing strikes once,
// the guard takes most of a hit, light attacks chain within the combo window,
// and the computer opponent fights back until someone is down.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/thirdperson/MeleeBout.h"
#include "engine/thirdperson/MeleeDifficulty.h"
#include "engine/thirdperson/MeleeFighter.h"
#include "engine/thirdperson/MeleeHitVolume.h"
#include "engine/thirdperson/MeleeOpponent.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>
#include <string>

using engine::MeleeFighter;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class KarateFightTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { game::RegisterGameTypes(); }
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
        engine::World::Random().Seed(7);
        player = Spawn("Prefabs/Fighters/Fighter0", {-0.42f, 0, 0}, 90.0f);
        rival = Spawn("Prefabs/Fighters/Rival", {0.42f, 0, 0}, -90.0f);
        world.Step(kFrame);
        // The rival only stands there unless a test lets it fight.
        rival->GetComponent<engine::MeleeOpponent>()->SetEnabled(false);
        player->SetEngaged(true);
        rival->SetEngaged(true);
        world.RunFor(0.5, kFrame); // into the stance
    }

    MeleeFighter* Spawn(const std::string& path, glm::vec3 at, float yaw) {
        engine::Prefab prefab = engine::Resources::LoadPrefab(path);
        EXPECT_TRUE(prefab) << path;
        engine::GameObject* go =
            engine::Instantiate(prefab.Get(), at, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        return go->GetComponent<MeleeFighter>();
    }

    bool AnyVolumeLive(MeleeFighter* f) {
        for (auto* v : f->GetGameObject()->GetComponentsInChildren<engine::MeleeHitVolume>(true))
            if (v->IsLive())
                return true;
        return false;
    }

    // Runs until the fighter is ready again after its swing.
    void FinishSwing(MeleeFighter* f) {
        ASSERT_TRUE(world.RunUntil([&] { return !f->IsAttacking(); }, 2.0, kFrame));
    }

    engine::World world;
    MeleeFighter* player = nullptr;
    MeleeFighter* rival = nullptr;
};

TEST_F(KarateFightTest, APunchStrikesOnceInItsActiveFramesOnly) {
    player->LightAttack();
    EXPECT_TRUE(player->IsAttacking());
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_FALSE(AnyVolumeLive(player)) << "the fist is live only from the state's HitStart";
    bool wasLive = false;
    float healthWhileLive = 0.0f;
    while (player->IsAttacking()) {
        world.Step(kFrame);
        if (AnyVolumeLive(player)) {
            wasLive = true;
            healthWhileLive = rival->Health();
        }
    }
    EXPECT_TRUE(wasLive);
    EXPECT_FALSE(AnyVolumeLive(player));
    // The fist stays in the body for several frames: still one hit of 7.
    EXPECT_FLOAT_EQ(healthWhileLive, 93.0f);
    EXPECT_FLOAT_EQ(rival->Health(), 93.0f);
    EXPECT_EQ(rival->GetState(), MeleeFighter::State::Stunned);

    // Out of reach, the same swing touches nothing.
    world.RunFor(0.6, kFrame);
    rival->GetTransform().SetPosition({3.0f, 0, 0});
    world.Step(kFrame);
    player->LightAttack();
    FinishSwing(player);
    EXPECT_FLOAT_EQ(rival->Health(), 93.0f);
}

TEST_F(KarateFightTest, TheGuardTakesThreeQuartersOfAHitFromTheFrontButNotFromBehind) {
    rival->SetBlocking(true);
    EXPECT_TRUE(rival->IsBlocking());
    player->HeavyAttack();
    FinishSwing(player);
    EXPECT_FLOAT_EQ(rival->Health(), 100.0f - 16.0f * 0.25f);
    EXPECT_TRUE(rival->IsBlocking()) << "a blocked hit does not stop the guard";

    // Turned away, the guard covers nothing.
    rival->turnSpeed = 0.0f;
    rival->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    player->HeavyAttack();
    FinishSwing(player);
    EXPECT_FLOAT_EQ(rival->Health(), 96.0f - 16.0f);
}

TEST_F(KarateFightTest, LightAttacksChainIntoAComboOfThreeWithinTheWindow) {
    rival->maxHealth = 1000.0f;
    rival->SetHealth(1000.0f);
    rival->hitStun = 0.0f;
    rival->knockback = 0.0f;
    // A press during a swing is kept for the next step; presses right after
    // a swing ends chain too.
    player->LightAttack();
    world.Step(kFrame);
    player->LightAttack();
    FinishSwing(player);
    EXPECT_EQ(player->ComboStep(), 1) << "the buffered press started the second step";
    FinishSwing(player);
    player->LightAttack();
    EXPECT_EQ(player->ComboStep(), 2);
    FinishSwing(player);
    EXPECT_FLOAT_EQ(rival->Health(), 1000.0f - 7.0f - 7.0f - 12.0f);
    // After the third step the combo starts over.
    player->LightAttack();
    EXPECT_EQ(player->ComboStep(), 0);
    FinishSwing(player);
    // Past the window, so does the next press.
    player->LightAttack();
    EXPECT_EQ(player->ComboStep(), 1);
    FinishSwing(player);
    world.RunFor(player->comboWindow + 0.05, kFrame);
    player->LightAttack();
    EXPECT_EQ(player->ComboStep(), 0);
}

TEST_F(KarateFightTest, TheOpponentFightsBackAndWinsAgainstAPlayerWhoDoesNothing) {
    rival->GetComponent<engine::MeleeOpponent>()->SetEnabled(true);
    engine::GameObject* referee = engine::GameObject::Create("Bout");
    auto* bout = referee->AddComponent<engine::MeleeBout>();
    player->GetTransform().SetPosition({-2.0f, 0, 0});
    world.Step(kFrame);
    bout->StartFight();
    // Paused, nobody moves.
    bout->SetPaused(true);
    const glm::vec3 pausedAt = rival->GetTransform().Position();
    world.RunFor(3.0, kFrame);
    EXPECT_EQ(rival->GetTransform().Position(), pausedAt);
    bout->SetPaused(false);
    // It walks up first, then wears the player down.
    world.RunFor(0.5, kFrame);
    EXPECT_FLOAT_EQ(player->Health(), 100.0f);
    EXPECT_LT(rival->GetTransform().Position().x, 0.0f) << "it closed in";
    ASSERT_TRUE(
        world.RunUntil([&] { return bout->GetPhase() == engine::MeleeBout::Phase::Over; }, 90.0, kFrame));
    EXPECT_FALSE(bout->PlayerWon());
    EXPECT_TRUE(player->IsDown());
    EXPECT_FLOAT_EQ(player->Health(), 0.0f);
    EXPECT_FALSE(rival->IsDown());
    EXPECT_FALSE(rival->engaged) << "the winner stops to celebrate";
    // A second start does nothing once the bout is over.
    bout->StartFight();
    EXPECT_EQ(bout->GetPhase(), engine::MeleeBout::Phase::Over);
}

} // namespace

TEST_F(KarateFightTest, AHarderOpponentKnocksAnIdlePlayerDownSooner) {
    // A fresh idle player against each difficulty of the shipped content.
    player->GetGameObject()->SetActive(false);
    rival->GetGameObject()->SetActive(false);
    double took[3] = {};
    const char* const paths[] = {"Data/Karate/Easy", "Data/Karate/Normal", "Data/Karate/Hard"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(paths[i]);
        engine::World::Random().Seed(11);
        MeleeFighter* idle = Spawn("Prefabs/Fighters/Fighter1", {-1.0f, 0, 0}, 90.0f);
        MeleeFighter* opponent = Spawn("Prefabs/Fighters/Rival", {1.0f, 0, 0}, -90.0f);
        auto* ai = opponent->GetComponent<engine::MeleeOpponent>();
        ai->difficulty.asset = std::static_pointer_cast<engine::MeleeDifficulty>(
            engine::Resources::LoadData(paths[i], typeid(engine::MeleeDifficulty)));
        ASSERT_TRUE(ai->difficulty);
        opponent->damageScale = ai->difficulty->damageScale;
        world.Step(kFrame);
        idle->SetEngaged(true);
        opponent->SetEngaged(true);
        const double start = world.GetTime().time;
        ASSERT_TRUE(world.RunUntil([&] { return idle->IsDown(); }, 120.0, kFrame));
        took[i] = world.GetTime().time - start;
        engine::Destroy(idle->GetGameObject());
        engine::Destroy(opponent->GetGameObject());
        world.Step(kFrame);
    }
    EXPECT_GT(took[0], took[1]) << "easy against normal";
    EXPECT_GT(took[1], took[2]) << "normal against hard";
}

TEST_F(KarateFightTest, APlayerWhoKeepsPunchingWhileTheRivalIsInReachWinsWhateverTheChance) {
    // The level script's plain strategy, whatever chance came before: a punch
    // every 0.2 s while the rival is within a metre. The rival still lands
    // its blows (the player ends below full health) but does not win.
    player->GetGameObject()->SetActive(false);
    rival->GetGameObject()->SetActive(false);
    int hurt = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        engine::World::Random().Seed(seed);
        MeleeFighter* me = Spawn("Prefabs/Fighters/Fighter0", {-1.2f, 0, 0}, 90.0f);
        MeleeFighter* them = Spawn("Prefabs/Fighters/Rival", {1.2f, 0, 0}, -90.0f);
        auto* bout = engine::GameObject::Create("Bout")->AddComponent<engine::MeleeBout>();
        world.Step(kFrame);
        bout->StartFight();
        auto over = [&] { return bout->GetPhase() == engine::MeleeBout::Phase::Over; };
        auto inReach = [&] {
            glm::vec3 d = them->GetTransform().Position() - me->GetTransform().Position();
            return glm::length(glm::vec2(d.x, d.z)) <= 1.0f;
        };
        const double start = world.GetTime().time;
        while (!over() && world.GetTime().time - start < 120.0) {
            ASSERT_TRUE(world.RunUntil([&] { return over() || inReach(); }, 30.0, kFrame));
            if (!over())
                me->LightAttack();
            world.RunFor(0.2, kFrame);
        }
        ASSERT_TRUE(over());
        EXPECT_TRUE(bout->PlayerWon());
        hurt += me->Health() < me->maxHealth;
        engine::Destroy(me->GetGameObject());
        engine::Destroy(them->GetGameObject());
        engine::Destroy(bout->GetGameObject());
        world.Step(kFrame);
    }
    EXPECT_GT(hurt, 40) << "the rival fights back";
}
