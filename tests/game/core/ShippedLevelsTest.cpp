// Plays the shipped gameplay scenes and level objects as a player would:
// the objectives screen, OK, the level walked through, and the level-complete
// screen.

#include "tests/game/core/ShippedLevelsFixture.h"

#include <set>

using namespace game;

namespace {
using ShippedLevelsTest = testing_support::ShippedLevelsFixture;
} // namespace

TEST_F(ShippedLevelsTest, AWholeLevelUnlocksTheNextAndSavesIt) {
    // Chapter 3 opens level by level: finishing the highest one open opens the
    // next. The first of its walked levels stands for them all.
    int level = 0;
    while (level < 9 &&
           !Find(engine::Resources::Load("Levels/Chapter 3/" + Catalogue(2, level).levelSceneName + "/Level" +
                                         std::to_string(level)),
                 "PickSpot"))
        ++level;
    ASSERT_LT(level, 9) << "chapter 3 has no walked level";
    GamePrefs::SetMode2UnlockLevel(level + 1);
    PlayToTheEnd(2, level);
    EXPECT_EQ(GamePrefs::CurrentMode(), 2);
    EXPECT_EQ(GamePrefs::CurrentLevel(), level + 1);
    EXPECT_EQ(engine::Prefs::GetInt("mode2_UnlockLevel"), level + 2);
    EXPECT_EQ(engine::Prefs::GetInt("currentLevel"), level + 1);
    const std::string name = "Chapter 3 Level " + std::to_string(level + 1);
    std::vector<std::string> progression;
    for (const auto& e : analytics->Events())
        if (e.kind == engine::AnalyticsEventKind::Progression)
            progression.push_back(std::string(engine::ToString(e.status)) + " " + e.progression);
    // Started in each scene it passes through, completed once.
    ASSERT_FALSE(progression.empty());
    EXPECT_EQ(progression.back(), "Complete " + name);
    progression.pop_back();
    EXPECT_FALSE(progression.empty());
    for (const std::string& e : progression)
        EXPECT_EQ(e, "Start " + name);

    // "Next" goes to the scene of the level just opened.
    ASSERT_TRUE(Click("Next"));
    EXPECT_EQ(shared->GetNextSceneIndex(), SharedUI::SceneIndexOf(Catalogue(2, level + 1).levelSceneName));
}

TEST_F(ShippedLevelsTest, ALevelContinuesInTheNextSceneAndCompletesThere) {
    GamePrefs::SetMode2UnlockLevel(3);
    PlayToTheEnd(2, 2); // the principal's letter, from the corridor into the classroom
    EXPECT_EQ(world.ActiveScene().Name(), "ClassRoom");
    EXPECT_FALSE(GamePrefs::GetBool("SceneChangerTask"));
    EXPECT_EQ(GamePrefs::CurrentLevel(), 3);
    int starts = 0;
    for (const auto& e : analytics->Events())
        starts +=
            e.kind == engine::AnalyticsEventKind::Progression && e.status == engine::ProgressionStatus::Start;
    EXPECT_EQ(starts, 2) << "each scene's part of the level starts its play";
}

TEST_F(ShippedLevelsTest, EveryLevelOfTheCatalogueLoadsAndCompletes) {
    for (int mode = 0; mode < 3; ++mode)
        for (int level = 0; level < 10; ++level) {
            GamePrefs::SetMode2UnlockLevel(10);
            PlayToTheEnd(mode, level);
            if (HasFatalFailure())
                return;
        }
}

TEST_F(ShippedLevelsTest, ChapterOnesLevelsAreWalkedFromScenetoScene) {
    // One level starts in each gameplay scene and ends in the next one.
    std::set<std::string> started, ended;
    for (int level = 0; level < 6; ++level) {
        engine::Prefs::SetInt("mode0_UnlockLevel", 10);
        PlayToTheEnd(0, level);
        if (HasFatalFailure())
            return;
        started.insert(Catalogue(0, level).levelSceneName);
        ended.insert(world.ActiveScene().Name());
        EXPECT_NE(world.ActiveScene().Name(), Catalogue(0, level).levelSceneName);
    }
    EXPECT_EQ(started.size(), 6u);
    EXPECT_EQ(ended.size(), 6u);
}
