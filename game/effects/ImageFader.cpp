#include "game/effects/ImageFader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

namespace game {

void ImageFader::Reflect(engine::TypeBuilder<ImageFader>& t) {
    t.Field("img", &ImageFader::img)
        .Field("fadeRate", &ImageFader::fadeRate)
        .Method("FadeIn", &ImageFader::FadeIn)
        .Method("FadeOut", &ImageFader::FadeOut)
        .Method("FadeInOut", &ImageFader::FadeInOut);
}

void ImageFader::Awake() {
    Instance = this;
}

// Every scene opens with a fade from black.
void ImageFader::Start() {
    if (!img)
        engine::Log::Error("ImageFader on {} has no img to fade", GetName());
    FadeOut();
}

void ImageFader::FadeIn() {
    Begin(DelayForFadeIn());
}

void ImageFader::FadeOut() {
    Begin(DelayForFadeOut());
}

void ImageFader::FadeInOut(float delay) {
    Begin(DelayForFadeInOut(delay));
}

// A fade already running keeps running; both write until one ends.
void ImageFader::Begin(engine::Routine routine) {
    if (!(fadeRate > 0.0f)) {
        // A fade at rate 0 would never end.
        engine::Log::Error("ImageFader on {}: fadeRate must be above 0, not {}; using 1", GetName(),
                           fadeRate);
        fadeRate = 1.0f;
    }
    GetGameObject()->SetActive(true);
    StartRoutine(std::move(routine));
}

void ImageFader::SetOpacity(float alpha) {
    if (engine::Image* image = img.Get())
        image->color = engine::Color{0.0f, 0.0f, 0.0f, alpha};
}

engine::Routine ImageFader::DelayForFadeIn() {
    float i = 0.0f;
    SetOpacity(i);
    co_await engine::NextFrame{};
    // Ends without a further write: the screen keeps the last opacity not above 1.
    while ((i += fadeRate * engine::Time::DeltaTime()) <= 1.0f) {
        SetOpacity(i);
        co_await engine::NextFrame{};
    }
}

engine::Routine ImageFader::DelayForFadeOut() {
    float i = 1.0f;
    SetOpacity(i);
    co_await engine::NextFrame{};
    while ((i -= fadeRate * engine::Time::DeltaTime()) >= 0.0f) {
        SetOpacity(i);
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{1.0f};
    GetGameObject()->SetActive(false);
}

engine::Routine ImageFader::DelayForFadeInOut(float waitTime) {
    float i = 0.0f;
    SetOpacity(i);
    co_await engine::NextFrame{};
    while ((i += fadeRate * engine::Time::DeltaTime()) <= 1.0f) {
        SetOpacity(i);
        co_await engine::NextFrame{};
    }
    SetOpacity(1.0f);
    co_await engine::WaitForSeconds{waitTime};
    i = 1.0f;
    SetOpacity(i);
    co_await engine::NextFrame{};
    while ((i -= fadeRate * engine::Time::DeltaTime()) >= 0.0f) {
        SetOpacity(i);
        co_await engine::NextFrame{};
    }
    SetOpacity(0.0f);
    co_await engine::WaitForSeconds{1.0f};
    GetGameObject()->SetActive(false);
}

} // namespace game
