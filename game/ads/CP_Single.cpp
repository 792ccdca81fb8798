/*
 * Picks a promotion whenever the tile is enabled, downloaded before built-in, and keeps its bundle
 * id for the tap. Start records the resting scale and a larger one, and FixedUpdate moves the ad
 * object between the two through the curve.
 */
#include "game/ads/CP_Single.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Analytics.h"
#include "engine/services/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CPHandler.h"

#include <algorithm>
#include <cmath>

namespace game {

void CP_Single::Reflect(engine::TypeBuilder<CP_Single>& t) {
    t.Field("isSmallCP", &CP_Single::isSmallCP)
        .Field("cpImage", &CP_Single::cpImage)
        .Field("gameNameText", &CP_Single::gameNameText)
        .Field("ad", &CP_Single::ad)
        .Field("animationSpeed", &CP_Single::animationSpeed)
        .Field("curve", &CP_Single::curve)
        .Field("backupCP", &CP_Single::backupCP)
        .Method("OnSingleCPClick", &CP_Single::OnSingleCPClick);
}

void CP_Single::Start() {
    if (engine::GameObject* a = ad.Get()) {
        _startScale = a->GetTransform().LocalScale();
        // A fixed amount is added, not a factor: a width of 1 grows to 1.2 and a width of 0.5 to
        // 0.7, while z stays as it is.
        _targetScale = _startScale + glm::vec3(0.2f, 0.2f, 0.0f);
    }
}

void CP_Single::Show(const CPDownloadData& data) {
    if (isSmallCP)
        data.ShowSmallCP(cpImage.Get());
    else
        data.ShowLargeCP(cpImage.Get());
    if (engine::Text* name = gameNameText.Get())
        name->SetText(data.gameName);
    _bundleID = data.bundleID;
}

void CP_Single::OnEnable() {
    CPHandler* handler = CPHandler::Instance.Get();
    // Without a handler nothing is chosen, so the tile keeps the picture, name and bundle id it
    // already had.
    if (!handler)
        return;
    _cpDownloadData = handler->GetCrossPromotion();
    if (_cpDownloadData) {
        engine::Log::Info("Downloaded CP");
        Show(*_cpDownloadData);
        return;
    }
    engine::Log::Info("Backup CP");
    if (IsValidCP(backupCP))
        Show(SelectBackupCp(backupCP));
    else
        GetGameObject()->SetActive(false);
}

// The pulse: up and back down once every 2 / animationSpeed seconds of game time.
void CP_Single::FixedUpdate() {
    engine::GameObject* a = ad.Get();
    if (!a)
        return;
    // x climbs from 0 towards 2 and starts again, and the next line folds it at 1. At speed 20,
    // 0.03 s gives x = 0.6 and t = 0.6, while 0.08 s gives x = 1.6 and t = 0.4.
    float x = std::fmod(animationSpeed * float(engine::Time::GameTime()), 2.0f);
    float t = x <= 1.0f ? x : 2.0f - x;
    // A curve that overshoots is cut off here, so the scale stays between start and target.
    float s = std::clamp(curve.Evaluate(t), 0.0f, 1.0f);
    a->GetTransform().SetLocalScale(_startScale + (_targetScale - _startScale) * s);
}

void CP_Single::OnSingleCPClick() {
    engine::Device::OpenLink("market://details?id=" + _bundleID);
    engine::Analytics::Error(engine::ErrorSeverity::Info, "Single_CP:" + _bundleID);
}

} // namespace game
