#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <string_view>

namespace engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// The current world's physics: ray casts, the layer collision matrix and
// gravity. Layers are the GameObject's layer (0 to GameObject::LayerCount - 1).
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xffffffffu;
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2); // all but "Ignore Raycast"

    // The nearest collider along the ray within maxDistance on a layer in
    // layerMask; triggers only with hitTriggers. direction need not be unit.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = AllLayers, bool hitTriggers = false);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = AllLayers, bool hitTriggers = false);

    // Colliders on layers a and b neither touch nor report each other.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static void SetGravity(glm::vec3 gravity);
    static glm::vec3 Gravity();

    // "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5,
    // "Player" 8; -1 for any other name.
    static int NameToLayer(std::string_view name);
    static std::string_view LayerToName(int layer);
};

} // namespace engine
