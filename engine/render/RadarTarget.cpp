/*
 * Keeps the list of enabled radar targets per world. OnEnable appends a target, OnDisable takes it
 * out, and Shown hands out plain pointers to those left, which RadarArrows reads in its
 * LateUpdate.
 */
#include "engine/render/RadarTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>

namespace engine {

namespace {

struct RadarTargets {
    std::vector<Ref<RadarTarget>> list;
};

RadarTargets& Targets() {
    return World::Current().Service<RadarTargets>();
}

} // namespace

glm::vec3 RadarTarget::Point() const {
    // offset is added as it is, so it does not turn or scale with the object.
    return GetGameObject()->GetTransform().Position() + offset;
}

std::vector<RadarTarget*> RadarTarget::Shown() {
    std::vector<RadarTarget*> out;
    auto& list = Targets().list;
    // Drops destroyed targets first, so no null pointer gets into out.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<RadarTarget>& r) { return !r; }),
               list.end());
    for (const Ref<RadarTarget>& r : list)
        out.push_back(r.Get());
    return out;
}

void RadarTarget::OnEnable() {
    Targets().list.emplace_back(this);
}

void RadarTarget::OnDisable() {
    auto& list = Targets().list;
    // Dead entries go too, even when this target's own reference already reads null.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<RadarTarget>& r) { return !r || r.Get() == this; }),
               list.end());
}

void RadarTarget::Reflect(TypeBuilder<RadarTarget>& t) {
    t.Field("offset", &RadarTarget::offset);
}

} // namespace engine
