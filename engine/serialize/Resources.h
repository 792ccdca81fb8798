#pragma once

#include "engine/serialize/Asset.h"
#include "engine/serialize/JsonTree.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>

namespace engine {

class LoadContext;
class Scene;
class World;

// Content by path: scenes, prefabs and data assets are JSON files under the
// content folder. Paths have no extension and may hold spaces;
// Load("Levels/Chapter 1/ClassRoom/Level2") reads
// content/Resources/Levels/Chapter 1/ClassRoom/Level2.json. Asset references
// inside content files are paths from the content folder itself.
class Resources {
public:
    static void SetContentRoot(std::filesystem::path root);
    static const std::filesystem::path& ContentRoot();

    // A template under Resources/, or null (the error is logged).
    static GameObject* Load(const std::string& path);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadData("Resources/" + path, typeid(T)));
    }

    // By content path (from the content folder).
    static Prefab LoadPrefab(const std::string& contentPath);
    static std::shared_ptr<void> LoadData(const std::string& contentPath, std::type_index type);

    // Loads scene "Scenes/<name>" into the given (new, empty) scene.
    static bool LoadScene(Scene& scene);
    // Reads the build order and installs the scene loader into the world.
    static bool Install(World& world);

    // Loads a content file and everything it references, reporting the first
    // error; used by the content check.
    static bool Check(const std::string& contentPath, std::string& error);

    // For the readers: a load nested inside another file's load.
    static Ref<GameObject> LoadPrefabAsset(const std::string& contentPath, LoadContext& outer);
    static std::shared_ptr<void> LoadDataAsset(const std::string& contentPath, std::type_index type,
                                               LoadContext& outer);

    // Parses a content file; throws LoadError naming the file. Parsed files
    // are kept for a while (see ParsedFiles).
    static std::shared_ptr<const JsonTree> ReadJson(const std::string& contentPath);

    // Parses scene "Scenes/<name>" and every content file it names (prefabs
    // and data, and theirs) into the parsed-file cache, so that its load only
    // builds objects. Safe on a worker (see ContentPrefetch); a file that
    // does not parse is left for the load to report. Returns every content
    // path the files name, parsed or not (pictures and sounds among them).
    static std::set<std::string> PrefetchScene(const std::string& name);
    // The same for the first scene of the build order, as the game starts
    // (on a worker while the window opens).
    static std::set<std::string> PrefetchFirstScene();
};

} // namespace engine
