#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/net/WebOptions.h"
#include "game/ads/CPDownloadData.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Cross-promotion: probes the connection at start-up and, 3 seconds later,
// downloads the list of promoted games and their pictures, one entry after
// another. Tiles and the full-screen promotion pick from what has arrived.
// The list is outside input: an entry is used only with a well-formed store
// id and pictures at http or https addresses, and a document that is too
// large, not UTF-8 or without its "cp" list ends the pass.
class CPHandler : public engine::Behaviour {
public:
    static constexpr size_t kMaxBundleIdLength = 150;

    // One entry of the downloaded document.
    struct CP {
        std::string gameName;
        std::string smallCpLink;
        std::string largeCpLink;
        std::string bundleID;
        int active = 1;
        int priority = 0;
    };
    // The document: {"cp": [entries]}.
    struct AllData {
        std::vector<CP> cp;
    };

    static inline engine::Ref<CPHandler> Instance;

    engine::Ref<engine::GameObject> interstitialCP;
    // From the build's settings when not set here.
    std::string jsonLink;
    std::string connectivityProbeAddress;
    // Each request's limit, connecting included.
    float timeoutSeconds = 15.0f;
    std::vector<CP> crossPromotionData;
    std::vector<CPDownloadData> cpDownloadedData;
    std::shared_ptr<engine::Texture> tempSprite;
    bool status = false;

    void Awake() override;
    void Start() override;

    std::optional<CPDownloadData> GetCrossPromotion();
    void ShowInterstitialCP();

    // Parses the whole file into crossPromotionData; false (logged) when it
    // is missing, too large, not UTF-8, not JSON or has no "cp" list.
    bool DeserializeJson(const std::filesystem::path& path);
    // Letters, digits and underscores in two or more dot-separated segments.
    static bool IsWellFormedBundleId(const std::string& id);
    // Where the document is saved: "cp.json" in the data folder.
    static std::filesystem::path DocumentPath();
    bool PassFinished() const { return _passFinished; }

    static void Reflect(engine::TypeBuilder<CPHandler>& t);

private:
    engine::Routine CheckInternetConnection();
    engine::Routine DownloadFile(std::string url);
    engine::Routine LoadLargeCP(std::string url);
    engine::Routine LoadSmallCP(std::string url);
    engine::Routine LoadCP(std::string url);
    int PriorityCheck() const;
    engine::WebOptions Options(engine::WebOptions options) const;

    bool _passFinished = false;
};

} // namespace game
