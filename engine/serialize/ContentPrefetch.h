#pragma once

#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace engine {

// Parses scenes' content files ahead on workers, so that a scene asked for
// while a loading panel waits only has its objects to build when its turn
// comes. A world service: the world waits for its workers when it ends.
class ContentPrefetch {
public:
    // More work for the worker once a scene's files are parsed, given every
    // content path they name (a module preparing what it will draw or play).
    using Follower = std::function<void(const std::set<std::string>& named)>;

    ContentPrefetch() = default;
    ~ContentPrefetch();
    ContentPrefetch(const ContentPrefetch&) = delete;
    ContentPrefetch& operator=(const ContentPrefetch&) = delete;

    // Starts parsing scene "Scenes/<name>" and what it names; returns at once.
    void Scene(const std::string& name);
    // Runs for every scene parsed ahead from now on, on its worker.
    void Follow(Follower follower) { _followers.push_back(std::move(follower)); }

private:
    std::vector<std::future<void>> _work;
    std::vector<Follower> _followers;
};

} // namespace engine
