/*
 * Keeps a world's skies in the order they were enabled, so that the newest one still alive is
 * drawn and disabling it brings back the one before.
 */
#include "engine/render/Sky.h"

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Skies {
    std::vector<Ref<Sky>> enabled;
};

} // namespace

Sky* Sky::Current() {
    std::vector<Ref<Sky>>& enabled = World::Current().Service<Skies>().enabled;
    for (auto it = enabled.rbegin(); it != enabled.rend(); ++it)
        if (Sky* sky = it->Get())
            return sky;
    return nullptr;
}

void Sky::OnEnable() {
    World::Current().Service<Skies>().enabled.emplace_back(this);
}

void Sky::OnDisable() {
    // Entries whose sky is already gone are dropped in the same sweep.
    std::erase_if(World::Current().Service<Skies>().enabled,
                  [this](const Ref<Sky>& s) { return !s || s.Get() == this; });
}

void Sky::Reflect(TypeBuilder<Sky>& t) {
    t.Field("zenithColor", &Sky::zenithColor)
        .Field("horizonColor", &Sky::horizonColor)
        .Field("groundColor", &Sky::groundColor);
}

} // namespace engine
