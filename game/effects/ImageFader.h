#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The scene's full-screen black cover: fades to black, holds, fades back. Its
// object is active only while a fade runs or the screen is held black.
class ImageFader : public engine::Behaviour {
public:
    static inline engine::Ref<ImageFader> Instance;

    engine::Ref<engine::Image> img;
    float fadeRate = 1.0f; // opacity per second

    void Awake() override;
    void Start() override;

    // To black, and stays black.
    void FadeIn();
    // From black to clear, then the fader deactivates itself.
    void FadeOut();
    // To black, hold `delay` seconds, back to clear, then deactivate.
    void FadeInOut(float delay);

    static void Reflect(engine::TypeBuilder<ImageFader>& t);

private:
    engine::Routine RampUp();
    engine::Routine RampDown();
    engine::Routine DelayForFadeIn();
    engine::Routine DelayForFadeOut();
    engine::Routine DelayForFadeInOut(float waitTime);
    void SetOpacity(float alpha);
    void Begin(engine::Routine routine);
};

} // namespace game
