#pragma once

#include <future>
#include <string>
#include <vector>

namespace engine {

// Parses scenes' content files ahead on workers, so that a scene asked for
// while a loading panel waits only has its objects to build when its turn
// comes. A world service: the world waits for its workers when it ends.
class ContentPrefetch {
public:
    ContentPrefetch() = default;
    ~ContentPrefetch();
    ContentPrefetch(const ContentPrefetch&) = delete;
    ContentPrefetch& operator=(const ContentPrefetch&) = delete;

    // Starts parsing scene "Scenes/<name>" and what it names; returns at once.
    void Scene(const std::string& name);

private:
    std::vector<std::future<void>> _work;
};

} // namespace engine
