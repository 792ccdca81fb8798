#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CPDownloadData.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The full-screen promotion at the end of a level. Game time stops while it
// is open and runs again when it closes.
class CP_Interstitial : public engine::Behaviour {
public:
    engine::Ref<engine::Image> smallCPImage;
    engine::Ref<engine::Image> largeCPImage;
    engine::Ref<engine::Text> gameNameText;
    engine::Ref<engine::GameObject> info;
    std::vector<CPDownloadData> backupCP;
    std::string bundleID;

    void OnEnable() override;
    void OnDisable() override;

    void OnInterstitialCPClick();
    void OnInterstitialCPClose();
    void OnInfoClick();

    static void Reflect(engine::TypeBuilder<CP_Interstitial>& t);

private:
    void Show(const CPDownloadData& data);

    std::optional<CPDownloadData> _cpDownloadData;
};

} // namespace game
