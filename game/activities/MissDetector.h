#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/serialize/Reflect.h"

namespace game {

class BallScript;

// Ends a throw that nothing else ends: switched on at each throw, it fires
// onThrowEnd once when the match's ball enters its volume (the ground under
// the hoop, the ground around the goal) or when the ball is still in play
// after timeout seconds, then switches itself off. A throw ended elsewhere
// (the ball put back) switches it off without firing.
class MissDetector : public engine::Behaviour {
public:
    float timeout = 4.0f; // seconds after the ball leaves the hand; 0 for none
    engine::BoundEvent onThrowEnd;

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<MissDetector>& t);

private:
    // The match's ball once it has been thrown since this detector came on.
    BallScript* ThrownBall() const;
    void End(bool fire);

    int _throwsBefore = 0;
    float _inPlayFor = 0.0f;
};

} // namespace game
