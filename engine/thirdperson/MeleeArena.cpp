/*
 * Keeps the list of enabled fighters and answers questions about it by team, distance and who is
 * down. The queries go through Fighters, which skips entries whose fighter is gone; Add and Remove
 * also delete such entries.
 */
#include "engine/thirdperson/MeleeArena.h"

#include "engine/core/World.h"
#include "engine/thirdperson/MeleeFighter.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

MeleeArena& MeleeArena::Get() {
    return World::Current().Service<MeleeArena>();
}

// Adding a listed fighter moves it to the end instead of listing it twice.
void MeleeArena::Add(MeleeFighter& fighter) {
    std::erase_if(_fighters, [&](const Ref<MeleeFighter>& f) { return !f || f.Get() == &fighter; });
    _fighters.emplace_back(&fighter);
}

void MeleeArena::Remove(MeleeFighter& fighter) {
    std::erase_if(_fighters, [&](const Ref<MeleeFighter>& f) { return !f || f.Get() == &fighter; });
}

// The result is a list of its own, so a caller's loop keeps its place when a callback adds or
// removes fighters.
std::vector<MeleeFighter*> MeleeArena::Fighters() const {
    std::vector<MeleeFighter*> out;
    for (const Ref<MeleeFighter>& f : _fighters)
        if (MeleeFighter* fighter = f.Get())
            out.push_back(fighter);
    return out;
}

MeleeFighter* MeleeArena::FirstOfTeam(int team) const {
    for (MeleeFighter* f : Fighters())
        if (f->team == team)
            return f;
    return nullptr;
}

MeleeFighter* MeleeArena::NearestOpponent(const MeleeFighter& of) const {
    MeleeFighter* best = nullptr;
    float bestDistance = 0.0f;
    const glm::vec3 from = of.GetTransform().Position();
    for (MeleeFighter* f : Fighters()) {
        if (f->team == of.team || f->IsDown())
            continue;
        float d = glm::distance(from, f->GetTransform().Position());
        if (!best || d < bestDistance) {
            best = f;
            bestDistance = d;
        }
    }
    return best;
}

// A team without fighters is not down, or a bout with an empty side would end at once.
bool MeleeArena::TeamIsDown(int team) const {
    bool any = false;
    for (MeleeFighter* f : Fighters()) {
        if (f->team != team)
            continue;
        if (!f->IsDown())
            return false;
        any = true;
    }
    return any;
}

} // namespace engine
