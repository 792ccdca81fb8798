/*
 * Fills the level-selection screen for the current chapter and turns a press on an entry into
 * either a level start or a request for a rewarded video. Enabling subscribes to the level reward
 * and redraws: LevelsBtnUISettings takes the counts from GameManager, SetWatchVideoBtn locks the
 * entries and offers the next one for a video, and SetLevelsDescription fills in texts and
 * pictures. The counts must be current first, since the description loop stops at the level total.
 * A reward arrives in UnlockLevelWithVideo, which saves the new count and redraws the buttons.
 */
#include "game/frontend/LevelSelectionScript.h"

#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Callbacks.h"
#include "game/ads/RewardedAdsController.h"
#include "game/core/CompletedLevels.h"
#include "game/core/GameManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/MenusManager.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/SoundController.h"

#include <algorithm>

namespace game {
namespace {

// Null in gives null out, so lookups can be chained, as for "Ad" inside "Lock", without a check at
// each step.
engine::GameObject* Child(engine::GameObject* entry, const char* name) {
    return entry ? entry->Find(name) : nullptr;
}

engine::Button* RenderButton(engine::GameObject* entry) {
    engine::GameObject* render = Child(entry, "Render");
    return render ? render->GetComponent<engine::Button>() : nullptr;
}

void ShowChild(engine::GameObject* parent, const char* name, bool shown) {
    if (engine::GameObject* child = Child(parent, name))
        child->SetActive(shown);
}

} // namespace

void LevelSelectionScript::Reflect(engine::TypeBuilder<LevelSelectionScript>& t) {
    t.Field("mode", &LevelSelectionScript::mode)
        .Method("LevelsBtnUISettings", &LevelSelectionScript::LevelsBtnUISettings)
        .Method("SetLevelsDescription", &LevelSelectionScript::SetLevelsDescription)
        .Method("LevelBtnClicked", &LevelSelectionScript::LevelBtnClicked)
        .Method("WatchVideoAd", &LevelSelectionScript::WatchVideoAd)
        .Method("UnlockLevelWithVideo", &LevelSelectionScript::UnlockLevelWithVideo);
}

void LevelSelectionScript::OnEnable() {
    if (!_subscribed) {
        // The flag keeps this to one subscription; a second would run the unlock twice for one
        // reward.
        Callbacks::OnRewardLevel.Add(this, &LevelSelectionScript::UnlockLevelWithVideo);
        _subscribed = true;
    }
    LevelsBtnUISettings();
    SetLevelsDescription();
}

void LevelSelectionScript::OnDisable() {
    if (_subscribed) {
        Callbacks::OnRewardLevel.Remove(this, &LevelSelectionScript::UnlockLevelWithVideo);
        _subscribed = false;
    }
}

void LevelSelectionScript::LevelsBtnUISettings() {
    if (GameManager* manager = GameManager::Instance) {
        _totalUnlockLevels = manager->GetTotalUnlockedLevels();
        _totalLevels = manager->GetTotalLevels();
    } else {
        engine::Log::Error("LevelSelectionScript: no GameManager; keeping {} of {} levels unlocked",
                           _totalUnlockLevels, _totalLevels);
    }
    // This locks the entries and so must come before the loop that opens the unlocked ones. With 3
    // of 10 levels unlocked and 10 entries, it locks 0 to 9 and puts the video on 3; the loop then
    // opens 0 to 2.
    SetWatchVideoBtn();
    int open = std::min(_totalUnlockLevels, int(mode.levelsTransforms.size()));
    for (int i = 0; i < open; ++i) {
        engine::GameObject* entry = mode.levelsTransforms[size_t(i)].Get();
        if (engine::Button* button = RenderButton(entry)) {
            // The listener tests this Ref before the call, in case the component is gone by then;
            // i is copied, so each button keeps its own level.
            engine::Ref<LevelSelectionScript> self(this);
            button->onClick.AddListener([self, i] {
                if (self)
                    self->LevelBtnClicked(i);
            });
            button->SetInteractable(true);
        }
        ShowChild(entry, "Lock", false);
    }
}

void LevelSelectionScript::SetLevelsDescription() {
    const MissionObjectives* catalogue = SharedUI::Instance ? SharedUI::Instance->levelsData.Get() : nullptr;
    int chapter = GamePrefs::CurrentMode();
    if (!catalogue || chapter < 0 || chapter >= int(catalogue->modes.size())) {
        engine::Log::Error("LevelSelectionScript: the levels catalogue has no chapter {}", chapter);
        return;
    }
    const auto& levels = catalogue->modes[size_t(chapter)].levels;
    for (int i = 0; i < _totalLevels && i < int(mode.levelsTransforms.size()); ++i) {
        // A catalogue shorter than the chapter is logged once and ends the loop; the remaining
        // entries keep the text and picture they had.
        if (i >= int(levels.size())) {
            engine::Log::Error("LevelSelectionScript: chapter {} has no level {} in the catalogue", chapter,
                               i);
            break;
        }
        engine::GameObject* entry = mode.levelsTransforms[size_t(i)].Get();
        if (engine::GameObject* description = Child(entry, "LevelDescription"))
            if (auto* text = description->GetComponent<engine::Text>())
                text->SetText(levels[size_t(i)].levelObjective);
        if (engine::GameObject* render = Child(entry, "Render"))
            if (auto* image = render->GetComponent<engine::Image>())
                image->SetSprite(levels[size_t(i)].levelRender);
        ShowChild(entry, "Completed", CompletedLevels::Current().IsCompleted(chapter, i));
    }
}

void LevelSelectionScript::SetWatchVideoBtn() {
    for (int i = 0; i < _totalLevels && i < int(mode.levelsTransforms.size()); ++i) {
        engine::GameObject* entry = mode.levelsTransforms[size_t(i)].Get();
        if (engine::Button* button = RenderButton(entry)) {
            button->SetInteractable(false);
            // Both lists are emptied because the buttons are redrawn on enabling and on a reward.
            // Otherwise a press would also run actions from earlier redraws, such as the video on
            // a level that is now open.
            button->onClick.bindings.clear();
            button->onClick.RemoveAllListeners();
        }
        engine::GameObject* lock = Child(entry, "Lock");
        if (lock)
            lock->SetActive(true);
        ShowChild(lock, "Ad", false);
    }
    // The unlocked count is also the index of the first locked level: with 3 unlocked, levels 0 to
    // 2 are open and 3 is next. When the whole chapter is open there is no such entry.
    if (_totalUnlockLevels < 0 || _totalUnlockLevels >= _totalLevels ||
        _totalUnlockLevels >= int(mode.levelsTransforms.size()))
        return;
    engine::GameObject* entry = mode.levelsTransforms[size_t(_totalUnlockLevels)].Get();
    if (engine::Button* button = RenderButton(entry)) {
        engine::Ref<LevelSelectionScript> self(this);
        button->onClick.AddListener([self] {
            if (self)
                self->WatchVideoAd("UnlockLevel");
        });
        button->SetInteractable(true);
    }
    ShowChild(Child(entry, "Lock"), "Ad", true);
}

void LevelSelectionScript::LevelBtnClicked(int lvlNo) {
    SoundController::PlayClick();
    // Stored before OpenScene, which reads the level back from GamePrefs to find the scene.
    GamePrefs::SetCurrentLevel(lvlNo);
    GetGameObject()->SetActive(false);
    MenusManager* menus = SharedUI::Instance ? SharedUI::Instance->menuUIManager.Get() : nullptr;
    if (!menus) {
        engine::Log::Error("LevelSelectionScript: no menu scene manager to open level {}", lvlNo);
        return;
    }
    menus->OpenScene();
}

void LevelSelectionScript::WatchVideoAd(const std::string& rewardType) {
    // ShowRewardedAd takes no arguments, so the kind of reward is left in Callbacks beforehand.
    Callbacks::AdType = rewardType;
    if (RewardedAdsController::Instance)
        RewardedAdsController::Instance->ShowRewardedAd();
    else
        engine::Log::Error("LevelSelectionScript: no RewardedAdsController to ask for a video");
}

// The count before the video is also the index of the level being won: with 3 of 10 open, the
// count becomes 4 and index 3 opens. At 10 of 10 it stays 10.
void LevelSelectionScript::UnlockLevelWithVideo(int lvlNo) {
    // A repeated reward never opens more levels than the chapter has.
    _totalUnlockLevels = std::min(lvlNo + 1, _totalLevels);
    switch (GamePrefs::CurrentMode()) {
    case 0:
        GamePrefs::SetMode0UnlockLevel(_totalUnlockLevels);
        break;
    case 1:
        GamePrefs::SetMode1UnlockLevel(_totalUnlockLevels);
        break;
    case 2:
        GamePrefs::SetMode2UnlockLevel(_totalUnlockLevels);
        break;
    default:
        break;
    }
    // Comes after the save, because this call asks GameManager for the count again.
    LevelsBtnUISettings();
}

} // namespace game
