#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>

namespace engine {

template <class T>
class TypeBuilder;

// Steps heard while its object walks: every strideLength metres of ground
// covered (faster than minSpeed), the next of its clips plays once on the
// AudioSource of the object. A jump or a teleport (more than maxStep metres
// in one frame) makes no sound.
class Footsteps : public Behaviour {
public:
    AudioClipRef leftClip;
    AudioClipRef rightClip;
    float strideLength = 0.75f;
    float minSpeed = 0.5f;
    float maxStep = 1.0f;
    float volume = 0.5f;

    void OnEnable() override;
    void Update() override;
    int StepsTaken() const { return _steps; }

    static void Reflect(TypeBuilder<Footsteps>& t);

private:
    glm::vec3 _last{0.0f};
    float _distance = 0.0f;
    int _steps = 0;
    bool _placed = false;
    bool _walking = false;
};

} // namespace engine
