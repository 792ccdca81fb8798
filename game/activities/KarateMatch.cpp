/*
 * Runs the scene around a karate fight: Start shows the canvas and spawns the saved character, and
 * Update hands the level's pause flag to the referee. The announcements share one counter, which
 * moves on each time one is shown and decides what closing the panel does. Showing, voicing and
 * closing are separate calls registered by name, and ShowAnnouncement has to come before PlaySound
 * for the matching clip to be in place.
 */
#include "game/activities/KarateMatch.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/Text.h"
#include "game/core/Controls.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/SharedUI.h"

namespace game {
namespace {

// Null when there is no shared UI or it holds no gameplay screens, so callers test the result.
GamePlayUIManager* GameplayScreens() {
    SharedUI* shared = SharedUI::Instance.Get();
    return shared ? shared->gamePlayUIManager.Get() : nullptr;
}

void EnableMeleeHud(bool flag) {
    GamePlayUIManager* screens = GameplayScreens();
    if (Controls* controls = screens ? screens->controls.Get() : nullptr)
        controls->EnableMeleeHud(flag);
    else
        engine::Log::Error("KarateMatch: no HUD controls for the melee mode");
}

} // namespace

void KarateMatch::Reflect(engine::TypeBuilder<KarateMatch>& t) {
    t.Field("playerPos", &KarateMatch::playerPos)
        .Field("playerTemplates", &KarateMatch::playerTemplates)
        .Field("canvas", &KarateMatch::canvas)
        .Field("fightCompletePopup", &KarateMatch::fightCompletePopup)
        .Field("announcementPanel", &KarateMatch::announcementPanel)
        .Field("announcements", &KarateMatch::announcements)
        .Method("ShowAnnouncement", &KarateMatch::ShowAnnouncement)
        .Method("PlaySound", &KarateMatch::PlaySound)
        .Method("CloseAnnouncementPanel", &KarateMatch::CloseAnnouncementPanel)
        .Method("DisablePlayer", &KarateMatch::DisablePlayer);
}

void KarateMatch::Start() {
    Init();
}

// The flag is read anew on each frame, so the bout follows both pausing and resuming. With no
// manager it runs unpaused.
void KarateMatch::Update() {
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    if (engine::MeleeBout* bout = _bout.Get())
        bout->SetPaused(manager && manager->gamePauseFlag);
}

void KarateMatch::Init() {
    _bout = GetComponent<engine::MeleeBout>();
    if (canvas)
        canvas->SetActive(true);
    SpawnObjectMethod();
}

void KarateMatch::SpawnObjectMethod() {
    // A saved number without a template falls back to character 0 (logged).
    const int no = GamePrefs::CurrentPlayerNo(int(playerTemplates.size()));
    // The empty test comes first because no number is a valid index into an empty list. An unset
    // template also ends here, and _player then stays null.
    if (playerTemplates.empty() || !playerTemplates[size_t(no)]) {
        engine::Log::Error("KarateMatch: '{}' has no character template {}", GetName(), no);
        return;
    }
    // Without a playerPos the match's own position and rotation are used.
    engine::Transform* spot = playerPos ? &playerPos->GetTransform() : &GetTransform();
    _player = engine::Instantiate(playerTemplates[size_t(no)].Get(), spot->Position(), spot->Rotation());
}

void KarateMatch::ShowAnnouncement() {
    SetAnnouncement();
}

void KarateMatch::SetAnnouncement() {
    // The counter stays put on both early returns, so a failed call does not use up an
    // announcement.
    if (_announcementIndex < 0 || size_t(_announcementIndex) >= announcements.size()) {
        engine::Log::Error("KarateMatch: '{}' has no announcement {}", GetName(), _announcementIndex);
        return;
    }
    if (!announcementPanel) {
        engine::Log::Error("KarateMatch: '{}' has no announcement panel", GetName());
        return;
    }
    const Announcement& a = announcements[size_t(_announcementIndex)];
    engine::Transform* first = announcementPanel->GetTransform().GetChild(0);
    if (engine::Text* label = first ? first->GetGameObject()->GetComponent<engine::Text>() : nullptr)
        label->text = a.announcementText;
    // The clip is only put in place here; PlaySound starts it.
    if (auto* source = announcementPanel->GetComponent<engine::AudioSource>())
        source->clip = a.announcementSound;
    announcementPanel->SetActive(true);
    // From here the counter equals the number of announcements shown, which CloseAnnouncementPanel
    // relies on.
    ++_announcementIndex;
}

void KarateMatch::PlaySound() {
    if (auto* source = announcementPanel ? announcementPanel->GetComponent<engine::AudioSource>() : nullptr)
        source->Play();
}

void KarateMatch::CloseAnnouncementPanel() {
    // Closing the first announcement finds the counter at 1 and takes the else branch; closing the
    // second finds 2 and ends the fight.
    if (_announcementIndex > 1) {
        EnableMeleeHud(false);
        if (GamePlayUIManager* screens = GameplayScreens())
            screens->HideAll();
        if (fightCompletePopup)
            fightCompletePopup->SetActive(true);
    } else {
        if (SharedUI* shared = SharedUI::Instance.Get())
            shared->SwitchMenu(HudMenu);
        EnableMeleeHud(true);
    }
    if (announcementPanel)
        announcementPanel->SetActive(false);
}

void KarateMatch::DisablePlayer() {
    if (_player)
        _player->SetActive(false);
}

} // namespace game
