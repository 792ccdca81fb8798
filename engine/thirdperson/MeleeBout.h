#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"

namespace engine {

template <class T>
class TypeBuilder;

// The referee of a fight between the player's team (0) and the opponents'
// (1): StartFight engages every fighter of the arena; when one side is all
// down the fight is over, the other side celebrates and the bout fires
// onPlayerDown or onOpponentDown once. While the fight runs the fighters stay
// inside the ring, a circle of ringRadius metres round the bout's object.
class MeleeBout final : public Behaviour {
public:
    enum class Phase { Waiting, Running, Over };

    static constexpr int PlayerTeam = 0;
    static constexpr int OpponentTeam = 1;

    float ringRadius = 4.0f;
    BoundEvent onPlayerDown;
    BoundEvent onOpponentDown;

    static void Reflect(TypeBuilder<MeleeBout>& t);

    void LateUpdate() override;

    // Starts the fight once; a call while it runs or after it is over does nothing.
    void StartFight();
    // While paused the fighters stand still (the game's pause screen).
    void SetPaused(bool paused);
    bool IsPaused() const { return _paused; }
    Phase GetPhase() const { return _phase; }
    // The player's team won (valid once the bout is over).
    bool PlayerWon() const { return _playerWon; }

private:
    void End(bool playerWon);
    void KeepInRing();

    Phase _phase = Phase::Waiting;
    bool _playerWon = false;
    bool _paused = false;
};

} // namespace engine
