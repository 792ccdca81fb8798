/*
 * Picks the ad network per world, keeping the installed one in a world service so that each world
 * has its own choice.
 */
#include "engine/services/AdNetwork.h"

#include "engine/core/World.h"
#include "engine/services/SandboxAdNetwork.h"

namespace engine {
namespace {

struct InstalledAdNetwork {
    std::shared_ptr<AdNetwork> network;
};

} // namespace

AdNetwork& AdNetwork::Current() {
    World& world = World::Current();
    if (auto& installed = world.Service<InstalledAdNetwork>().network)
        return *installed;
    // Reached only while the installed pointer is null.
    return world.Service<SandboxAdNetwork>();
}

void AdNetwork::Install(std::shared_ptr<AdNetwork> network) {
    World::Current().Service<InstalledAdNetwork>().network = std::move(network);
}

} // namespace engine
