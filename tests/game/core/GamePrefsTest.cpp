/*
 * Checks how saved progress is read and written: the defaults of a fresh install, booleans stored
 * as numbers, values outside their range, and writes that the disk refuses. Most tests use an
 * in-memory store; the last one opens a real database file and locks it from a second connection.
 */
#include "game/core/GamePrefs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Toast.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace game;

class GamePrefsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::UseMemory(); }
};

TEST_F(GamePrefsTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
    EXPECT_EQ(GamePrefs::Coins(), 1000);
    EXPECT_EQ(GamePrefs::CurrentMode(), 0);
    EXPECT_EQ(GamePrefs::CurrentLevel(), 0);
    EXPECT_EQ(GamePrefs::Mode0UnlockLevel(), 10);
    EXPECT_EQ(GamePrefs::Mode1UnlockLevel(), 10);
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 1);
    EXPECT_TRUE(GamePrefs::IsModeUnlocked(1));
    EXPECT_TRUE(GamePrefs::IsModeUnlocked(2));
    EXPECT_EQ(GamePrefs::CurrentPlayerNo(), 0);
    EXPECT_EQ(GamePrefs::PlayerHairNo(), -1);
    EXPECT_EQ(GamePrefs::VideoPack1CounterGpStore(), 0);
    EXPECT_EQ(GamePrefs::VideoPack2CounterGpStore(), 0);
    EXPECT_EQ(GamePrefs::VideoPack3CounterGpStore(), 0);
    EXPECT_TRUE(GamePrefs::GetSoundControllerBool("Sound"));
    EXPECT_FALSE(GamePrefs::GetBool("Tutorial"));
    // Reading a default must not store it, so the keys read above still have to be missing.
    for (const char* key : {"Coins", "currentMode", "mode2_UnlockLevel", "Sound", "Tutorial", "mode1"})
        EXPECT_FALSE(engine::Prefs::HasKey(key)) << key;
}

TEST_F(GamePrefsTest, BoolsAndIndexedKeys) {
    GamePrefs::SetBool("Tutorial", false);
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial"), 0);
    EXPECT_FALSE(GamePrefs::GetBool("Tutorial"));
    // The two boolean getters differ only in what a missing key gives, as seen below: false from
    // the plain one, true from the sound one.
    engine::Prefs::SetInt("Sound", 7); // any non-zero value is true
    EXPECT_TRUE(GamePrefs::GetSoundControllerBool("Sound"));
    EXPECT_FALSE(GamePrefs::GetBool("Absent"));
    EXPECT_TRUE(GamePrefs::GetSoundControllerBool("Absent"));

    // A missing key counts as unlocked, so the chapter is locked with an explicit 0 before
    // unlocking is tried.
    engine::Prefs::SetInt("mode1", 0);
    EXPECT_FALSE(GamePrefs::IsModeUnlocked(1));
    GamePrefs::UnlockMode(1);
    EXPECT_EQ(engine::Prefs::GetInt("mode1"), 1);
    GamePrefs::SetMode1UnlockLevel(4);
    EXPECT_EQ(engine::Prefs::GetInt("mode1_UnlockLevel"), 4); // a separate key from "mode1"
    EXPECT_EQ(engine::Prefs::GetInt("mode1"), 1);
}

TEST_F(GamePrefsTest, SavedCharacterAndHairOutsideTheirRangeReadTheDefault) {
    struct Case {
        int saved, character, hair;
    };
    // Four characters and three hairs.
    for (Case c : {Case{0, 0, 0}, Case{3, 3, -1}, Case{4, 0, -1}, Case{-1, 0, -1}, Case{2, 2, 2},
                   Case{-7, 0, -1}, Case{1 << 30, 0, -1}}) {
        GamePrefs::SetCurrentPlayerNo(c.saved);
        GamePrefs::SetPlayerHairNo(c.saved);
        EXPECT_EQ(GamePrefs::CurrentPlayerNo(4), c.character) << c.saved;
        EXPECT_EQ(GamePrefs::PlayerHairNo(3), c.hair) << c.saved;
        EXPECT_EQ(GamePrefs::CurrentPlayerNo(), c.saved) << "the saved value itself is left alone";
    }
}

// A write that cannot be saved still counts for the session (the next level
// starts where the player is), and the player is told once.
TEST_F(GamePrefsTest, ChangesThatCannotBeSavedHoldForTheSessionAndThePlayerIsToldOnce) {
    namespace fs = std::filesystem;
    // The process id keeps two test runs on one machine from sharing the folder.
    fs::path folder = fs::temp_directory_path() / ("schoolday-unsaved-" + std::to_string(getpid()));
    fs::remove_all(folder);
    ASSERT_TRUE(engine::Prefs::Open(folder));
    // This value reaches the file before the lock. Reading 3 later therefore shows that the
    // session's value wins over the 2 on disk.
    GamePrefs::SetCurrentLevel(2);
    // Another program holds the file's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    engine::World world;
    engine::LogCapture log;
    GamePrefs::SetCurrentLevel(3);
    EXPECT_EQ(GamePrefs::CurrentLevel(), 3);
    EXPECT_EQ(engine::Toast::Current(), GamePrefs::UnsavedNotice);
    // No coins were saved, so the sum starts from the default 1000.
    EXPECT_EQ(GamePrefs::AddCoins(500), 1500);
    GamePrefs::SetBool("Tutorial", true);
    EXPECT_EQ(GamePrefs::Coins(), 1500);
    EXPECT_TRUE(GamePrefs::GetBool("Tutorial"));
    // Three writes fail while the lock is held, yet the notice appears once.
    EXPECT_EQ(log.Count(GamePrefs::UnsavedNotice), 1);
    EXPECT_TRUE(log.ContainsError("could not set 'currentLevel'"));

    // The lock is released and the store is moved back to memory before the folder is deleted, so
    // the database is no longer in use by then.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    engine::Prefs::UseMemory();
    fs::remove_all(folder);
}
