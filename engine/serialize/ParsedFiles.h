#pragma once

#include "engine/serialize/JsonTree.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The parsed content files kept between reads. A file is parsed again when
// its size or time changed, or when its time was too close to its last
// reading to tell a later write apart (then its text's hash decides).
//
// What is kept is bounded by scene loads: once a scene has built its objects,
// a prefab's or data asset's document is let go (the world keeps what was
// built from it), and so is every scene's but those of the last two scenes
// loaded (a replay, or a return to the menu, loads without a parse). Files
// read ahead for a scene yet to load stay until the load after that one.
class ParsedFiles {
public:
    static ParsedFiles& Shared();

    // The document of a content file; throws LoadError naming the file.
    // `ahead`: read ahead of a load, on a worker (see Resources::PrefetchScene).
    std::shared_ptr<const JsonTree> Read(const std::string& contentPath, bool ahead = false);

    // A scene load has built its objects from "Scenes/<name>".
    void SceneBuilt(const std::string& contentPath);

    // Whether the document of a content file is kept.
    bool Holds(const std::string& contentPath) const;

private:
    struct Parsed {
        uintmax_t size = 0;
        std::filesystem::file_time_type time;
        bool settled = false;
        size_t hash = 0;
        std::shared_ptr<const JsonTree> json;
        bool ahead = false;     // read ahead and not yet used by a load
        uint64_t readAfter = 0; // the number of scene loads built when it was read
    };

    static std::filesystem::path File(const std::string& contentPath);

    mutable std::mutex _mutex; // a worker may read ahead
    std::map<std::filesystem::path, Parsed> _parsed;
    std::vector<std::filesystem::path> _recentScenes; // the latest last
    uint64_t _scenesBuilt = 0;
};

} // namespace engine
