/*
 * Runs one async task per requested scene, which parses its files and then hands the names found
 * to the followers in order. A future stays in _work until a later request finds it finished or
 * the destructor waits for it.
 */
#include "engine/serialize/ContentPrefetch.h"

#include "engine/core/Log.h"
#include "engine/serialize/Resources.h"

#include <chrono>
#include <system_error>

namespace engine {

ContentPrefetch::~ContentPrefetch() {
    for (std::future<void>& work : _work)
        work.wait();
}

void ContentPrefetch::Scene(const std::string& name) {
    std::erase_if(_work, [](std::future<void>& work) {
        return work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    try {
        // Followers are copied, so a later Follow cannot disturb a running worker.
        _work.push_back(std::async(std::launch::async, [name, followers = _followers] {
            std::set<std::string> named = Resources::PrefetchScene(name);
            for (const Follower& follow : followers)
                follow(named);
        }));
    } catch (const std::system_error& e) {
        // The scene is parsed when it loads, as it would be anyway.
        Log::Error("ContentPrefetch: no worker for scene {}: {}", name, e.what());
    }
}

} // namespace engine
