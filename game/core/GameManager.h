#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"
#include "game/core/GamePrefs.h"
#include "game/core/PickableItemsInventory.h"
#include "game/frontend/ShopsInventory.h"

#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Lives for the whole run: the frame rate, the chapter questions, the item
// catalogue, and the state carried from one scene to the next.
class GameManager : public engine::Behaviour {
public:
    static inline engine::Ref<GameManager> Instance;

    engine::AssetRef<PickableItemsInventory> pickableItemsInventory;
    engine::AssetRef<ShopsInventory> shopsInventory; // the character screen's dresses and hairs
    std::string tempItemName;
    bool levelPlayingAgain = false;

    void Awake() override;

    static std::string GetCurrentModeName();
    int GetTotalUnlockedLevels() const;
    int GetTotalLevels() const { return GamePrefs::LevelsPerChapter; }
    void SetTotalUnlockedLevels(int value);
    // The template of the first catalogue item named tempItemName, or null (logged).
    engine::GameObject* GetItemToInstantiate() const;

    static void Reflect(engine::TypeBuilder<GameManager>& t);
};

} // namespace game
