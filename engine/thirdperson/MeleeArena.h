#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class MeleeFighter;

// The fighters of the current world, a per-world service: each enabled
// fighter is listed, so fighters find their opponents (any fighter of another
// team) and the HUD finds whose health to show.
class MeleeArena {
public:
    static MeleeArena& Get();

    void Add(MeleeFighter& fighter);
    void Remove(MeleeFighter& fighter);

    // The live fighters, in the order they were enabled.
    std::vector<MeleeFighter*> Fighters() const;
    // The first live fighter of a team, or null.
    MeleeFighter* FirstOfTeam(int team) const;
    // The nearest fighter of another team that is still standing, or null.
    MeleeFighter* NearestOpponent(const MeleeFighter& of) const;
    // Whether the team has fighters and every one of them is down.
    bool TeamIsDown(int team) const;

private:
    std::vector<Ref<MeleeFighter>> _fighters;
};

} // namespace engine
