/*
 * Runs a fight through Waiting, Running and Over, with no way back. StartFight engages the
 * fighters; each LateUpdate then pulls them into the ring and asks the arena whether a team is
 * down, and End records the winner before the callbacks hear of it.
 */
#include "engine/thirdperson/MeleeBout.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/MeleeArena.h"
#include "engine/thirdperson/MeleeFighter.h"

#include <glm/geometric.hpp>

namespace engine {

void MeleeBout::Reflect(TypeBuilder<MeleeBout>& t) {
    t.Field("ringRadius", &MeleeBout::ringRadius)
        .Field("onPlayerDown", &MeleeBout::onPlayerDown)
        .Field("onOpponentDown", &MeleeBout::onOpponentDown)
        .Method("StartFight", &MeleeBout::StartFight);
}

void MeleeBout::StartFight() {
    if (_phase != Phase::Waiting)
        return;
    _phase = Phase::Running;
    // A pause set before the start still holds: the fighters then engage when it is lifted.
    for (MeleeFighter* f : MeleeArena::Get().Fighters())
        f->SetEngaged(!_paused);
}

void MeleeBout::SetPaused(bool paused) {
    if (_paused == paused)
        return;
    _paused = paused;
    if (_phase == Phase::Running)
        for (MeleeFighter* f : MeleeArena::Get().Fighters())
            f->SetEngaged(!paused);
}

void MeleeBout::LateUpdate() {
    if (_phase != Phase::Running)
        return;
    KeepInRing();
    MeleeArena& arena = MeleeArena::Get();
    // The player's team is asked first, so if both are down in the same frame the player has lost.
    if (arena.TeamIsDown(PlayerTeam))
        End(false);
    else if (arena.TeamIsDown(OpponentTeam))
        End(true);
}

void MeleeBout::End(bool playerWon) {
    _phase = Phase::Over;
    _playerWon = playerWon;
    for (MeleeFighter* f : MeleeArena::Get().Fighters())
        f->Celebrate(); // the fallen stay down
    (playerWon ? onOpponentDown : onPlayerDown).Invoke();
}

void MeleeBout::KeepInRing() {
    glm::vec3 center = GetTransform().Position();
    for (MeleeFighter* f : MeleeArena::Get().Fighters()) {
        Transform& t = f->GetTransform();
        glm::vec3 p = t.Position();
        glm::vec3 d{p.x - center.x, 0.0f, p.z - center.z};
        // The whole body stays inside: a ring of 4 and a body of 0.5 give 3.5, so a fighter at 4
        // moves 0.5 towards the centre and keeps its height.
        float limit = ringRadius - f->bodyRadius;
        float r = glm::length(d);
        if (r > limit && r > 1e-4f)
            t.SetPosition(p - d * ((r - limit) / r));
    }
}

} // namespace engine
