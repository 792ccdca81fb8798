/*
 * Each time the object is enabled, one promotion is picked, a downloaded one first and a built-in
 * one as the fallback, and Show puts it on both images and the name text. Show also stores the
 * store id in bundleID, which the click handler reads later, so a click opens the game shown last.
 * Click and close both end by deactivating the object rather than touching the time scale
 * themselves.
 */
#include "game/ads/CP_Interstitial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Analytics.h"
#include "engine/services/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CPHandler.h"

namespace game {

void CP_Interstitial::Reflect(engine::TypeBuilder<CP_Interstitial>& t) {
    t.Field("smallCPImage", &CP_Interstitial::smallCPImage)
        .Field("largeCPImage", &CP_Interstitial::largeCPImage)
        .Field("gameNameText", &CP_Interstitial::gameNameText)
        .Field("info", &CP_Interstitial::info)
        .Field("backupCP", &CP_Interstitial::backupCP)
        .Method("OnInterstitialCPClick", &CP_Interstitial::OnInterstitialCPClick)
        .Method("OnInterstitialCPClose", &CP_Interstitial::OnInterstitialCPClose)
        .Method("OnInfoClick", &CP_Interstitial::OnInfoClick);
}

void CP_Interstitial::Show(const CPDownloadData& data) {
    data.ShowSmallCP(smallCPImage.Get());
    data.ShowLargeCP(largeCPImage.Get());
    if (engine::Text* name = gameNameText.Get())
        name->SetText(data.gameName);
    bundleID = data.bundleID;
}

void CP_Interstitial::OnEnable() {
    // OnDisable sets the scale back to 1, so every way of closing the screen has to go through
    // disabling this object.
    engine::Time::SetTimeScale(0.0f);
    if (engine::GameObject* panel = info.Get())
        panel->SetActive(false);
    CPHandler* handler = CPHandler::Instance.Get();
    // A missing handler gives nullopt, just like a handler with nothing to offer, so both cases
    // fall through to the built-in list.
    _cpDownloadData = handler ? handler->GetCrossPromotion() : std::nullopt;
    if (_cpDownloadData) {
        Show(*_cpDownloadData);
        engine::Analytics::Ad(engine::AdAction::Show, engine::AdType::Interstitial, "CrossPromotion",
                              "Online_CP");
    } else if (!IsValidCP(backupCP)) {
        GetGameObject()->SetActive(false);
    } else {
        Show(SelectBackupCp(backupCP));
        engine::Analytics::Ad(engine::AdAction::Show, engine::AdType::Interstitial, "CrossPromotion",
                              "Offline_CP");
    }
}

void CP_Interstitial::OnDisable() {
    engine::Time::SetTimeScale(1.0f);
}

void CP_Interstitial::OnInterstitialCPClick() {
    engine::Device::OpenLink("market://details?id=" + bundleID);
    engine::Analytics::Error(engine::ErrorSeverity::Info, "Interstitial_CP:" + bundleID);
    GetGameObject()->SetActive(false);
}

void CP_Interstitial::OnInterstitialCPClose() {
    GetGameObject()->SetActive(false);
}

void CP_Interstitial::OnInfoClick() {
    // OnEnable hides the panel, so the first click after opening shows it and the next one hides
    // it.
    if (engine::GameObject* panel = info.Get())
        panel->SetActive(!panel->ActiveSelf());
}

} // namespace game
