/*
 * Forwards static calls to the physics world that is current at the moment of each call, so
 * nothing about a world is kept here. The only data in this code is a fixed table of layer names,
 * which the two name lookups read without touching a world.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <array>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// The index is the layer number. Slots past the last listed name are filled with empty views.
constexpr std::array<std::string_view, GameObject::LayerCount> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Player"};

} // namespace

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool hitTriggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                      bool hitTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(a, b);
}

void Physics::SetGravity(glm::vec3 gravity) {
    PhysicsWorld::Current().SetGravity(gravity);
}

glm::vec3 Physics::Gravity() {
    return PhysicsWorld::Current().Gravity();
}

int Physics::NameToLayer(std::string_view name) {
    // Turned away before the search, because an empty name would otherwise match a slot that has
    // no name.
    if (name.empty())
        return -1;
    for (size_t i = 0; i < kLayerNames.size(); ++i)
        if (kLayerNames[i] == name)
            return int(i);
    return -1;
}

std::string_view Physics::LayerToName(int layer) {
    // The range is checked first, so a layer outside the table gives an empty view, just as an
    // unnamed layer does.
    return layer >= 0 && layer < int(kLayerNames.size()) ? kLayerNames[size_t(layer)] : std::string_view();
}

} // namespace engine
