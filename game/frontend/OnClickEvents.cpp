/*
 * Gives a menu button its action by comparing buttonName with a fixed list of names. Enabling the
 * object refreshes the lock of the second and third chapter buttons. A pointer release leads to
 * Clicked, which opens a menu or a link, passes on a pause, or hands a chapter to ChapterClicked;
 * that saves an open chapter as the current mode before showing the character selection.
 */
#include "game/frontend/OnClickEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Device.h"
#include "engine/ui/Button.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/SoundController.h"

namespace game {

void OnClickEvents::Reflect(engine::TypeBuilder<OnClickEvents>& t) {
    t.Field("buttonName", &OnClickEvents::buttonName).Method("Clicked", &OnClickEvents::Clicked);
}

void OnClickEvents::OnEnable() {
    RefreshLock();
}

// The chapter buttons show their "Lock" child while their chapter is locked.
void OnClickEvents::RefreshLock() {
    // Names count chapters from 1 and modes count from 0, so "Chapter 3" gives 2. Other names,
    // "Chapter 1" included, give -1 and leave a "Lock" child as it is.
    int chapter = buttonName == "Chapter 2" ? 1 : buttonName == "Chapter 3" ? 2 : -1;
    if (chapter < 0)
        return;
    if (engine::GameObject* lock = GetGameObject()->Find("Lock"))
        lock->SetActive(!GamePrefs::IsModeUnlocked(chapter));
}

// The press itself does nothing; the action waits for OnPointerUp.
void OnClickEvents::OnPointerDown(const engine::PointerEvent&) {}

void OnClickEvents::OnPointerUp(const engine::PointerEvent&) {
    // A button on the same object that is switched off keeps the press.
    if (auto* button = GetComponent<engine::Button>(); button && !button->IsInteractable())
        return;
    Clicked();
}

void OnClickEvents::ChapterClicked(int modeIndex) {
    SharedUI* ui = SharedUI::Instance;
    // Mode 0 is open without asking GamePrefs. A locked chapter leaves the current mode unchanged
    // and only brings up the notice.
    if (modeIndex == 0 || GamePrefs::IsModeUnlocked(modeIndex)) {
        GamePrefs::SetCurrentMode(modeIndex);
        if (ui)
            ui->SwitchMenu(GamePrefs::CharacterSelection);
    } else if (ui) {
        ui->SubMenu(GamePrefs::ModeLocked);
    }
}

void OnClickEvents::Clicked() {
    SoundController::PlayClick();
    SharedUI* ui = SharedUI::Instance;
    if (!ui) {
        engine::Log::Error("OnClickEvents: on '{}', no SharedUI", buttonName);
        return;
    }
    const std::string& name = buttonName;
    // The comparison is exact, including case and spaces, so a button with an unlisted name plays
    // the click and does nothing more.
    if (name == "Chapter 1")
        ChapterClicked(0);
    else if (name == "Chapter 2")
        ChapterClicked(1);
    else if (name == "Chapter 3")
        ChapterClicked(2);
    else if (name == "Play")
        ui->SwitchMenu(GamePrefs::LevelSelection);
    else if (name == "Exit")
        ui->SubMenu(GamePrefs::Exit);
    else if (name == "Setting")
        ui->SubMenu(GamePrefs::Setting);
    else if (name == "ComingSoon")
        ui->SubMenu(GamePrefs::ComingSoon);
    else if (name == "noMoreCoinsOk" || name == "CoinsStore")
        ui->SubMenu(GamePrefs::CoinsStore);
    else if (name == "Pause") {
        // Without a gameplay UI registered in SharedUI, the pause button only clicks.
        if (ui->gamePlayUIManager)
            ui->gamePlayUIManager->PauseBtnClicked();
    } else if (name == "MoreGames")
        engine::Device::OpenLink(ui->moreGamesLink);
    else if (name == "PrivacyPolicy")
        engine::Device::OpenLink(ui->privacyPolicyLink);
    else if (name == "RateUs")
        engine::Device::OpenLink("market://details?id=" + engine::Device::ApplicationIdentifier());
}

} // namespace game
