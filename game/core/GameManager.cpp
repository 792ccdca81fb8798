/*
 * Holds state that outlasts a scene, and maps the current mode in GamePrefs to a title and an
 * unlocked-level count. The mode is read anew on each call, so changing it redirects the count's
 * getter and setter to another stored value. GetItemToInstantiate takes its search key from
 * tempItemName, which must be set beforehand.
 */
#include "game/core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GamePrefs.h"

namespace game {

void GameManager::Awake() {
    engine::Time::SetTargetFrameRate(60);
    // Assigned unconditionally, so the manager that woke last is the instance.
    Instance = this;
    engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    // Resets the stored flag, so a true left from earlier does not carry over.
    GamePrefs::SetBool("SceneChangerTask", false);
}

std::string GameManager::GetCurrentModeName() {
    switch (GamePrefs::CurrentMode()) {
    case 0:
        return "Chapter 1";
    case 1:
        return "Chapter 2";
    case 2:
        return "Chapter 3";
    default:
        return "Freshman";
    }
}

int GameManager::GetTotalUnlockedLevels() const {
    switch (GamePrefs::CurrentMode()) {
    case 2:
        return GamePrefs::Mode2UnlockLevel();
    case 1:
        return GamePrefs::Mode1UnlockLevel();
    // Covers mode 0 and any unknown mode, whereas the setter stores nothing for an unknown one.
    default:
        return GamePrefs::Mode0UnlockLevel();
    }
}

void GameManager::SetTotalUnlockedLevels(int value) {
    switch (GamePrefs::CurrentMode()) {
    case 0:
        GamePrefs::SetMode0UnlockLevel(value);
        break;
    case 1:
        GamePrefs::SetMode1UnlockLevel(value);
        break;
    case 2:
        GamePrefs::SetMode2UnlockLevel(value);
        break;
    default:
        break;
    }
}

engine::GameObject* GameManager::GetItemToInstantiate() const {
    // The first entry with the name wins when there are duplicates. A missing inventory ends in
    // the same error and null as an unknown name.
    if (pickableItemsInventory)
        for (const auto& item : pickableItemsInventory->pickableItems)
            if (item.itemName == tempItemName)
                return item.itemTemplate.Get();
    engine::Log::Error("No item found with the name of: {}", tempItemName);
    return nullptr;
}

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
    t.Field("pickableItemsInventory", &GameManager::pickableItemsInventory)
        .Field("shopsInventory", &GameManager::shopsInventory)
        .Field("tempItemName", &GameManager::tempItemName)
        .Field("levelPlayingAgain", &GameManager::levelPlayingAgain);
}

} // namespace game
