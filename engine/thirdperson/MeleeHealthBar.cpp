/*
 * Each late update looks the team's fighter up again and writes its share of health to the image,
 * so a change of fighter needs no notice.
 */
#include "engine/thirdperson/MeleeHealthBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/MeleeArena.h"
#include "engine/thirdperson/MeleeFighter.h"
#include "engine/ui/Image.h"

namespace engine {

void MeleeHealthBar::Reflect(TypeBuilder<MeleeHealthBar>& t) {
    t.Field("team", &MeleeHealthBar::team);
}

void MeleeHealthBar::Awake() {
    _image = GetComponent<Image>();
    if (!_image)
        Log::Error("MeleeHealthBar: '{}' needs an Image on its object", GetGameObject()->name);
}

void MeleeHealthBar::LateUpdate() {
    Image* image = _image.Get();
    MeleeFighter* fighter = MeleeArena::Get().FirstOfTeam(team);
    if (!image || !fighter)
        return;
    // A maxHealth of zero or less shows empty instead of dividing by it; 25 of 100 gives 0.25.
    image->SetFillAmount(fighter->maxHealth > 0.0f ? fighter->Health() / fighter->maxHealth : 0.0f);
}

} // namespace engine
