#pragma once

#include "engine/core/Behaviour.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/LevelSelectionModeEntity.h"

#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The level-selection screen of the current chapter: playable levels, locked
// ones, and the watch-video badge on the first locked level.
class LevelSelectionScript : public engine::Behaviour {
public:
    LevelSelectionModeEntity mode;

    void OnEnable() override;
    void OnDisable() override;

    void LevelsBtnUISettings();
    void SetLevelsDescription();
    void SetWatchVideoBtn();
    void LevelBtnClicked(int lvlNo);
    void WatchVideoAd(const std::string& rewardType);
    // The level reward: lvlNo is the chapter's unlocked count before the video.
    void UnlockLevelWithVideo(int lvlNo);

    int TotalUnlockLevels() const { return _totalUnlockLevels; }
    int TotalLevels() const { return _totalLevels; }

    static void Reflect(engine::TypeBuilder<LevelSelectionScript>& t);

private:
    int _totalUnlockLevels = 1;
    int _totalLevels = GamePrefs::LevelsPerChapter;
    bool _subscribed = false;
};

} // namespace game
