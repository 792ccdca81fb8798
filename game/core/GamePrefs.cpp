/*
 * Keeps the player's saved progress and flags as integers under string keys in engine::Prefs.
 * Getters go through Read, which supplies the default for an absent key; setters go through Write,
 * which also checks whether the player must be told that saving failed. Adding coins is the
 * exception: it changes the balance in one Prefs::Update step instead of a read followed by a
 * write. Getters that take a count pass the saved number through InRange before returning it.
 */
#include "game/core/GamePrefs.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Toast.h"

#include <algorithm>
#include <cstdint>

namespace game {
namespace {

int Read(const std::string& key, int fallback) {
    return engine::Prefs::GetInt(key, fallback);
}
// The first change this session that cannot be saved is shown to the player, once.
void TellIfUnsaved() {
    // The world is tested first, so with no current world the notice is not taken and a later
    // write can still show it.
    if (engine::World::HasCurrent() && engine::Prefs::TakeUnsavedNotice())
        engine::Toast::Show(GamePrefs::UnsavedNotice);
}

void Write(const std::string& key, int value) {
    engine::Prefs::SetInt(key, value);
    TellIfUnsaved();
}

// The range is half open: with lowest -1 and count 4, values -1 to 3 pass, while 4 is logged and
// replaced by fallback. The saved value itself is left as it was.
int InRange(const std::string& key, int value, int lowest, int count, int fallback) {
    if (value >= lowest && value < count)
        return value;
    engine::Log::Error("GamePrefs: saved {} {} is not one of {} to {}; using {}", key, value, lowest,
                       count - 1, fallback);
    return fallback;
}

} // namespace

int GamePrefs::Coins() {
    return Read("Coins", 1000);
}
void GamePrefs::SetCoins(int value) {
    Write("Coins", value);
}
int GamePrefs::AddCoins(int amount) {
    int balance = engine::Prefs::Update("Coins", [amount](std::optional<int32_t> saved) {
        // Summed in 64 bits so it cannot overflow before the clamp: an absent balance plus 200
        // gives 1200, and 30 minus 50 gives 0.
        return int32_t(std::clamp<int64_t>(int64_t(saved.value_or(1000)) + amount, 0, INT32_MAX));
    });
    // Update bypasses Write, so the unsaved notice has to be checked here.
    TellIfUnsaved();
    return balance;
}
int GamePrefs::CurrentMode() {
    return Read("currentMode", 0);
}
void GamePrefs::SetCurrentMode(int value) {
    Write("currentMode", value);
}
int GamePrefs::CurrentLevel() {
    return Read("currentLevel", 0);
}
void GamePrefs::SetCurrentLevel(int value) {
    Write("currentLevel", value);
}
void GamePrefs::UnlockMode(int index) {
    Write("mode" + std::to_string(index), 1);
}
bool GamePrefs::IsModeUnlocked(int index) {
    // An absent key reads 1, so a mode counts as unlocked unless 0 was saved for it.
    return Read("mode" + std::to_string(index), 1) != 0;
}
int GamePrefs::Mode0UnlockLevel() {
    return Read("mode0_UnlockLevel", LevelsPerChapter);
}
void GamePrefs::SetMode0UnlockLevel(int value) {
    Write("mode0_UnlockLevel", value);
}
int GamePrefs::Mode1UnlockLevel() {
    return Read("mode1_UnlockLevel", LevelsPerChapter);
}
void GamePrefs::SetMode1UnlockLevel(int value) {
    Write("mode1_UnlockLevel", value);
}
int GamePrefs::Mode2UnlockLevel() {
    // Defaults to 1, where the other two chapters default to LevelsPerChapter.
    return Read("mode2_UnlockLevel", 1);
}
void GamePrefs::SetMode2UnlockLevel(int value) {
    Write("mode2_UnlockLevel", value);
}
int GamePrefs::VideoPack1CounterGpStore() {
    return Read("videoPack1Counter_GPStore", 0);
}
void GamePrefs::SetVideoPack1CounterGpStore(int value) {
    Write("videoPack1Counter_GPStore", value);
}
int GamePrefs::VideoPack2CounterGpStore() {
    return Read("videoPack2Counter_GPStore", 0);
}
void GamePrefs::SetVideoPack2CounterGpStore(int value) {
    Write("videoPack2Counter_GPStore", value);
}
int GamePrefs::VideoPack3CounterGpStore() {
    return Read("videoPack3Counter_GPStore", 0);
}
void GamePrefs::SetVideoPack3CounterGpStore(int value) {
    Write("videoPack3Counter_GPStore", value);
}
int GamePrefs::CurrentPlayerNo() {
    return Read("currentPlayerNo", 0);
}
void GamePrefs::SetCurrentPlayerNo(int value) {
    Write("currentPlayerNo", value);
}
int GamePrefs::CurrentPlayerNo(int characterCount) {
    return InRange("currentPlayerNo", CurrentPlayerNo(), 0, characterCount, 0);
}
int GamePrefs::PlayerHairNo() {
    return Read("playerHairNo", -1);
}
int GamePrefs::PlayerHairNo(int hairCount) {
    return InRange("playerHairNo", PlayerHairNo(), -1, hairCount, -1);
}
void GamePrefs::SetPlayerHairNo(int value) {
    Write("playerHairNo", value);
}
bool GamePrefs::GetBool(const std::string& key) {
    return Read(key, 0) != 0;
}
void GamePrefs::SetBool(const std::string& key, bool value) {
    Write(key, value ? 1 : 0);
}
bool GamePrefs::GetSoundControllerBool(const std::string& key) {
    return Read(key, 1) != 0;
}

} // namespace game
