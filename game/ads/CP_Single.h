#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CPDownloadData.h"
#include "game/effects/AnimationCurve.h"

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// A promotion tile: shows a downloaded or built-in game each time it is
// shown, pulses, and opens the game's store page when tapped.
class CP_Single : public engine::Behaviour {
public:
    bool isSmallCP = true;
    engine::Ref<engine::Image> cpImage;
    engine::Ref<engine::Text> gameNameText;
    // The part of the tile whose scale pulses.
    engine::Ref<engine::GameObject> ad;
    float animationSpeed = 20.0f;
    AnimationCurve curve;
    std::vector<CPDownloadData> backupCP;

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

    void OnSingleCPClick();
    const std::string& BundleID() const { return _bundleID; }

    static void Reflect(engine::TypeBuilder<CP_Single>& t);

private:
    void Show(const CPDownloadData& data);

    std::string _bundleID = "com.lorwen.pebble.harborquest";
    std::optional<CPDownloadData> _cpDownloadData;
    glm::vec3 _startScale{1.0f};
    glm::vec3 _targetScale{1.2f, 1.2f, 1.0f};
};

} // namespace game
