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
        engine::Log::Error("ImageFader: {} has no img to fade", GetName());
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
        engine::Log::Error("ImageFader: on {}, fadeRate must be above 0, not {}; using 1", GetName(),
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

// The opacity climbs from 0 by fadeRate per second, one step a frame, and
// stops at the last value not above 1 (it ends without a further write).
engine::Routine ImageFader::RampUp() {
    float i = 0.0f;
    SetOpacity(i);
    co_await engine::NextFrame{};
    while ((i += fadeRate * engine::Time::DeltaTime()) <= 1.0f) {
        SetOpacity(i);
        co_await engine::NextFrame{};
    }
}

// The same from 1 down, stopping at the last value not below 0.
engine::Routine ImageFader::RampDown() {
    float i = 1.0f;
    SetOpacity(i);
    co_await engine::NextFrame{};
    while ((i -= fadeRate * engine::Time::DeltaTime()) >= 0.0f) {
        SetOpacity(i);
        co_await engine::NextFrame{};
    }
}

engine::Routine ImageFader::DelayForFadeIn() {
    co_await RampUp();
}

engine::Routine ImageFader::DelayForFadeOut() {
    co_await RampDown();
    co_await engine::WaitForSeconds{1.0f};
    GetGameObject()->SetActive(false);
}

engine::Routine ImageFader::DelayForFadeInOut(float waitTime) {
    co_await RampUp();
    SetOpacity(1.0f);
    co_await engine::WaitForSeconds{waitTime};
    co_await RampDown();
    SetOpacity(0.0f);
    co_await engine::WaitForSeconds{1.0f};
    GetGameObject()->SetActive(false);
}

} // namespace game
