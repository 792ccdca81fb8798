#pragma once

#include <string>

namespace game {

// Everything that survives a restart, over the engine's saved store, and the
// fixed names of scenes and menus. Absent keys read their defaults; reads
// never write.
class GamePrefs {
public:
    // Scenes.
    static inline const std::string Splash = "MySplash";
    static inline const std::string Menu = "MainMenu";
    static inline const std::string ClassRoom = "ClassRoom";
    static inline const std::string DanceFloor = "DanceFloor";
    static inline const std::string Library = "Library";
    static inline const std::string SchoolCorridor = "SchoolCorridor";
    static inline const std::string Cafeteria = "Cafeteria";
    static inline const std::string SchoolExterior = "SchoolExterior";

    // Menus ("MainMenu" is also the menu scene's name).
    static inline const std::string HUD = "HUD";
    static inline const std::string MainMenu = "MainMenu";
    static inline const std::string ModeSelection = "ModeSelection";
    static inline const std::string LevelSelection = "LevelSelection";
    static inline const std::string Loading = "Loading";
    static inline const std::string ObjectivesScreen = "ObjectivesScreen";
    static inline const std::string Pause = "Pause";
    static inline const std::string ModeLocked = "ModeLocked";
    static inline const std::string LevelComplete = "LevelComplete";
    static inline const std::string LevelFail = "LevelFail";
    static inline const std::string CharacterSelection = "CharacterSelection";
    static inline const std::string Setting = "Setting";
    static inline const std::string Exit = "Exit";
    static inline const std::string NoCoins = "noCoins";
    static inline const std::string NoVideo = "noVideo";
    static inline const std::string ComingSoon = "ComingSoon";
    static inline const std::string CoinsBar = "CoinsBar";
    static inline const std::string Unlock = "Unlock";
    static inline const std::string Reward = "Reward";
    static inline const std::string ItemBought = "ItemBought";
    static inline const std::string DialoguesPanel = "DialoguesPanel";
    static inline const std::string GamePlayStore = "GamePlayStore";
    static inline const std::string CoinsStore = "CoinsStore";
    static inline const std::string Tutorial = "Tutorial";

    // Every chapter (mode) has this many levels.
    static constexpr int LevelsPerChapter = 10;

    static int Coins();
    static void SetCoins(int value);
    // Adds amount to the saved balance as it is on disk (another copy of the
    // game may have changed it), never below 0 nor past the store's range,
    // and returns the new balance.
    static int AddCoins(int amount);

    // Shown once when progress stops being saved.
    static inline const std::string UnsavedNotice =
        "Progress cannot be saved on this device; it is kept until you quit";
    static int CurrentMode();
    static void SetCurrentMode(int value);
    static int CurrentLevel();
    static void SetCurrentLevel(int value);
    // Writes 1 to "mode" + index.
    static void UnlockMode(int index);
    static bool IsModeUnlocked(int index);
    static int Mode0UnlockLevel();
    static void SetMode0UnlockLevel(int value);
    static int Mode1UnlockLevel();
    static void SetMode1UnlockLevel(int value);
    static int Mode2UnlockLevel();
    static void SetMode2UnlockLevel(int value);
    static int VideoPack1CounterGpStore();
    static void SetVideoPack1CounterGpStore(int value);
    static int VideoPack2CounterGpStore();
    static void SetVideoPack2CounterGpStore(int value);
    static int VideoPack3CounterGpStore();
    static void SetVideoPack3CounterGpStore(int value);
    static int CurrentPlayerNo();
    // The saved character when it is one of characterCount; otherwise (a save
    // from another build, a damaged value) the default 0, logged.
    static int CurrentPlayerNo(int characterCount);
    static void SetCurrentPlayerNo(int value);
    static int PlayerHairNo();
    // The saved hair when it is -1 or one of hairCount; otherwise -1, logged.
    static int PlayerHairNo(int hairCount);
    static void SetPlayerHairNo(int value);

    // Flags: absent reads false.
    static bool GetBool(const std::string& key);
    static void SetBool(const std::string& key, bool value);
    // Like GetBool, but absent reads true.
    static bool GetSoundControllerBool(const std::string& key);
};

} // namespace game
