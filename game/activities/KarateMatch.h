#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/MeleeBout.h"

#include <string>
#include <vector>

namespace game {

// The frame around a karate fight: spawns the player's chosen character at
// the fighting spot and shows numbered announcements with a voice clip.
// Closing the first announcement hands over to the HUD in melee mode;
// closing a later one ends the fight and shows the fight-complete popup. The
// fighting is the fighters' own (the engine's melee module).
class KarateMatch : public engine::Behaviour {
public:
    struct Announcement {
        std::string announcementText;
        engine::AudioClipRef announcementSound;

        static void Reflect(engine::TypeBuilder<Announcement>& t) {
            t.Field("announcementText", &Announcement::announcementText)
                .Field("announcementSound", &Announcement::announcementSound);
        }
    };

    static constexpr const char* HudMenu = "HUD";

    engine::Ref<engine::GameObject> playerPos;
    std::vector<engine::Prefab> playerTemplates; // by character number
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> fightCompletePopup;
    engine::Ref<engine::GameObject> announcementPanel; // with an AudioSource; its first child has the text
    std::vector<Announcement> announcements;

    void Start() override;
    // The fight stands still while the level is paused.
    void Update() override;

    void ShowAnnouncement();
    void PlaySound();
    void CloseAnnouncementPanel();
    void DisablePlayer();

    engine::GameObject* Player() const { return _player.Get(); }
    int AnnouncementIndex() const { return _announcementIndex; }

    static void Reflect(engine::TypeBuilder<KarateMatch>& t);

private:
    void Init();
    void SpawnObjectMethod();
    void SetAnnouncement();

    engine::Ref<engine::GameObject> _player;
    engine::Ref<engine::MeleeBout> _bout; // the referee on the match's object, if any
    int _announcementIndex = 0;
};

} // namespace game
