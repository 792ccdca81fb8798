/*
 * Turns JSON content files into game objects and data assets. Scene, prefab and data loads pass
 * through LoadFile, which guards against cycles and failed files, while ReadPrefabFile and
 * ReadDataFile put a cache in front of it. A file's references to other assets come back in
 * through LoadPrefabAsset and LoadDataAsset, so one load can nest others. Inside, errors travel as
 * LoadError; the public entry points log them, hand them to the outer context or return them as
 * text. The prefetch functions build nothing and only warm ParsedFiles, the store that ReadJson
 * reads from.
 */
#include "engine/serialize/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentPath.h"
#include "engine/serialize/JsonDocument.h"
#include "engine/serialize/ObjectReader.h"
#include "engine/serialize/ParsedFiles.h"

#include <map>
#include <set>

namespace engine {
namespace {

// One value for the whole process, unlike the asset cache, which belongs to a world.
std::filesystem::path& Root() {
    static std::filesystem::path root = "content";
    return root;
}

// The world's loaded assets. A failed load is remembered so it is reported once.
struct AssetCache {
    // Only complete loads are entered here and in data, so a half-read file is never found by a
    // later lookup.
    std::map<std::string, Ref<GameObject>> prefabs;
    std::map<std::string, std::pair<std::type_index, std::shared_ptr<void>>> data;
    // Content path to error text. Only LoadScene removes entries, and only its own scene's, so a
    // broken prefab or data file keeps failing with the same text for as long as this cache lives.
    std::map<std::string, std::string> failed;
    // Paths whose LoadFile call is still running, outermost file included; finding a path here
    // again means a cycle.
    std::set<std::string> loading;
};

AssetCache& Cache() {
    return World::Current().Service<AssetCache>();
}

// Runs a load of one file in its own context; on error nothing of the file
// stays and the error is remembered.
template <class F>
auto LoadFile(const std::string& path, F&& body) -> decltype(body(std::declval<LoadContext&>())) {
    // The body must return a value, since the result is held while the path is taken out of the
    // loading set.
    AssetCache& cache = Cache();
    if (auto it = cache.failed.find(path); it != cache.failed.end())
        throw LoadError(it->second);
    // If prefab A names B and B names A, the second request for A stops here. The error then
    // unwinds through B and A, and both are remembered as failed.
    if (cache.loading.count(path))
        throw LoadError(path + ": refers to itself");
    cache.loading.insert(path);
    LoadContext ctx(path);
    try {
        auto result = body(ctx);
        cache.loading.erase(path);
        return result;
    } catch (const LoadError& e) {
        cache.loading.erase(path);
        // Roots created before the error belong to no one else yet, so they are discarded here.
        for (GameObject* root : ctx.roots)
            World::Current().DiscardTemplate(root);
        cache.failed[path] = e.what();
        throw;
    }
}

Ref<GameObject> ReadPrefabFile(const std::string& path) {
    AssetCache& cache = Cache();
    // An entry whose Ref tests false counts as missing: the file is built again and the entry
    // overwritten below.
    if (auto it = cache.prefabs.find(path); it != cache.prefabs.end() && it->second)
        return it->second;
    GameObject* root = LoadFile(path, [&](LoadContext& ctx) {
        auto file = Resources::ReadJson(path);
        const JsonValue* objects = (*file)->Find("objects");
        if (!objects)
            ctx.Fail("a prefab file holds {\"objects\": [one root]}");
        ObjectReader::ReadObjects(*objects, ctx);
        if (ctx.roots.size() != 1)
            ctx.Fail("a prefab file holds exactly one root object");
        ctx.ResolveDeferred();
        return ctx.roots.front();
    });
    // Assignment rather than emplace, because an entry with an empty Ref may already be there and
    // must be replaced.
    cache.prefabs[path] = root;
    return root;
}

std::shared_ptr<void> ReadDataFile(const std::string& path, std::type_index type) {
    AssetCache& cache = Cache();
    // The type must match exactly the one the asset was first loaded with; asking for a base class
    // of it is refused too.
    if (auto it = cache.data.find(path); it != cache.data.end()) {
        if (it->second.first != type)
            throw LoadError(path + ": is a data asset of another type");
        return it->second.second;
    }
    // Null when the requested type is not registered. Every file then fails the comparison below,
    // with "another type" in the message.
    const TypeInfo* expected = TypeRegistry::Find(type);
    auto data = LoadFile(path, [&](LoadContext& ctx) {
        auto file = Resources::ReadJson(path);
        const JsonValue& j = **file;
        const JsonValue* typeField = j.Find("type");
        if (!typeField || !typeField->IsString())
            ctx.Fail("a data asset holds {\"type\": name, fields...}");
        std::string typeName(typeField->String());
        const TypeInfo* info = TypeRegistry::Find(typeName);
        if (!info || !info->createData)
            ctx.Fail("unknown data type '" + typeName + "'");
        if (info != expected)
            ctx.Fail("is a " + typeName + ", expected " + (expected ? expected->name : "another type"));
        std::shared_ptr<void> made = info->createData();
        codec::ReadFields(*info, made.get(), j, ctx, {"type"});
        ctx.ResolveDeferred();
        return made;
    });
    // std::type_index has no default constructor, so operator[] cannot be used on this map.
    cache.data.emplace(path, std::make_pair(type, data));
    return data;
}

} // namespace

void Resources::SetContentRoot(std::filesystem::path root) {
    Root() = std::move(root);
}
const std::filesystem::path& Resources::ContentRoot() {
    return Root();
}

std::shared_ptr<const JsonTree> Resources::ReadJson(const std::string& contentPath) {
    return ParsedFiles::Shared().Read(contentPath);
}

namespace {

// Declared ahead because the two functions call each other: a file leads to its strings, and a
// string to another file.
void ReadAhead(const JsonValue& j, std::set<std::string>& seen);

// A content file named by a path, and every content file it names in turn.
void ReadAheadFile(std::string_view text, std::set<std::string>& seen) {
    std::string path(text);
    // The insert comes last, so only well-formed paths with a slash enter the set. It also ends
    // cycles, as a path seen before is not followed again. Because it precedes the file check, a
    // picture path such as "Art/door" is still returned although no Art/door.json exists.
    if (path.find('/') == std::string::npos || !ContentPath::IsWellFormed(path) || !seen.insert(path).second)
        return;
    std::string error;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ContentPath::Resolve(path + ".json", error), ec))
        return;
    try {
        // The temporary pointer returned by Read lives until the end of this statement, which
        // keeps the tree alive during the whole recursion.
        ReadAhead(**ParsedFiles::Shared().Read(path, true), seen);
    } catch (const LoadError&) {
        // The load itself reports it, with its place.
    }
}

// Every string of a parsed file that names another content file.
void ReadAhead(const JsonValue& j, std::set<std::string>& seen) {
    for (const JsonValue& item : j)
        ReadAhead(item, seen);
    if (j.IsString())
        ReadAheadFile(j.String(), seen);
}

} // namespace

std::set<std::string> Resources::PrefetchScene(const std::string& name) {
    std::set<std::string> seen;
    ReadAheadFile("Scenes/" + name, seen);
    return seen;
}

// With {"scenes": ["Menu", "Level1"]} this reads ahead Scenes/Menu and what it names, not Level1.
// A missing, empty or oddly typed list gives an empty set.
std::set<std::string> Resources::PrefetchFirstScene() {
    try {
        auto build = ParsedFiles::Shared().Read("config/build", true);
        const JsonValue* scenes = (*build)->Find("scenes");
        if (scenes && scenes->IsArray() && !scenes->Empty() && (*scenes)[0].IsString())
            return PrefetchScene(std::string((*scenes)[0].String()));
    } catch (const std::exception&) {
        // As above: the load that follows reports what is wrong.
    }
    return {};
}

// There is no return after Fail, so this relies on Fail throwing. The nested error becomes the
// outer file's own error, and each level of nesting adds its prefix to the text.
Ref<GameObject> Resources::LoadPrefabAsset(const std::string& contentPath, LoadContext& outer) {
    try {
        return ReadPrefabFile(contentPath);
    } catch (const LoadError& e) {
        outer.Fail(std::string("cannot load prefab: ") + e.what());
    }
}

std::shared_ptr<void> Resources::LoadDataAsset(const std::string& contentPath, std::type_index type,
                                               LoadContext& outer) {
    try {
        return ReadDataFile(contentPath, type);
    } catch (const LoadError& e) {
        outer.Fail(std::string("cannot load data asset: ") + e.what());
    }
}

// On failure the result still carries the path, with an empty Ref.
Prefab Resources::LoadPrefab(const std::string& contentPath) {
    try {
        return {contentPath, ReadPrefabFile(contentPath)};
    } catch (const LoadError& e) {
        Log::Error("Resources: {}", e.what());
        return {contentPath, {}};
    }
}

GameObject* Resources::Load(const std::string& path) {
    return LoadPrefab("Resources/" + path).Get();
}

std::shared_ptr<void> Resources::LoadData(const std::string& contentPath, std::type_index type) {
    try {
        return ReadDataFile(contentPath, type);
    } catch (const LoadError& e) {
        Log::Error("Resources: {}", e.what());
        return nullptr;
    }
}

// Works in two stages: the whole file is first read into roots, and only then are these
// materialized in the world. A file that fails halfway therefore adds nothing to it. Scenes are
// not kept in the asset cache, but the prefabs and data they name are.
bool Resources::LoadScene(Scene& scene) {
    std::string path = "Scenes/" + scene.Name();
    World& world = World::Current();
    std::vector<GameObject*> roots;
    try {
        roots = LoadFile(path, [&](LoadContext& ctx) {
            auto file = ReadJson(path);
            const JsonValue* objects = (*file)->Find("objects");
            if (!objects)
                ctx.Fail("a scene file holds {\"objects\": [...]}");
            ObjectReader::ReadObjects(*objects, ctx);
            ctx.ResolveDeferred();
            // Returned as a copy, because the context ends with LoadFile while the roots are still
            // needed below.
            return ctx.roots;
        });
    } catch (const LoadError& e) {
        Log::Error("Resources: {}", e.what());
        // Only the scene's own entry goes; a prefab or data file that failed inside it stays
        // remembered and fails the next load as well.
        Cache().failed.erase(path); // a scene is read afresh on every load
        ParsedFiles::Shared().SceneBuilt(path);
        return false;
    }
    world.BeginBatch();
    for (GameObject* root : roots)
        world.Materialize(root);
    world.EndBatch();
    ParsedFiles::Shared().SceneBuilt(path);
    return true;
}

// The build order and the scene loader are set only once the list has been read in full; on an
// error the world keeps what it had. The context is made directly, not by LoadFile, so a failure
// here is not remembered.
bool Resources::Install(World& world) {
    try {
        auto file = ReadJson("config/build");
        LoadContext ctx("config/build");
        std::vector<std::string> scenes;
        const JsonValue* list = (*file)->Find("scenes");
        if (!list)
            ctx.Fail("the build order holds {\"scenes\": [names]}");
        LoadContext::Scope s(ctx, "scenes");
        codec::Read(scenes, *list, ctx);
        world.SetBuildOrder(std::move(scenes));
    } catch (const LoadError& e) {
        Log::Error("Resources: {}", e.what());
        return false;
    }
    // The result is dropped because LoadScene has already logged any failure.
    world.SetSceneLoader([](Scene& scene) { LoadScene(scene); });
    return true;
}

// Chooses by content: "objects" is tested before "type", so a file with both is taken as a scene
// or prefab. Prefabs and data assets that pass stay in the cache.
bool Resources::Check(const std::string& contentPath, std::string& error) {
    try {
        auto file = ReadJson(contentPath);
        const JsonValue& j = **file;
        const JsonValue* type = j.Find("type");
        if (const JsonValue* objects = j.Find("objects")) {
            if (contentPath.starts_with("Scenes/")) {
                LoadFile(contentPath, [&](LoadContext& ctx) {
                    ObjectReader::ReadObjects(*objects, ctx);
                    ctx.ResolveDeferred();
                    // A checked scene is never materialized, so its templates are discarded here.
                    // LoadFile discards roots only on an error, so they are not discarded twice.
                    for (GameObject* root : ctx.roots)
                        World::Current().DiscardTemplate(root);
                    return 0;
                });
            } else {
                ReadPrefabFile(contentPath);
            }
        } else if (type && type->IsString()) {
            const TypeInfo* info = TypeRegistry::Find(type->String());
            if (!info || !info->createData)
                throw LoadError(contentPath + ": type: unknown data type '" + std::string(type->String()) +
                                "'");
            // The file's own type is passed as the expected one, so what gets tested is its fields
            // and references.
            ReadDataFile(contentPath, info->type);
        } else if (j.IsObject() && contentPath.starts_with("config/")) {
            // settings files are read by their own owners
        } else {
            // Caught just below, so this too reaches the caller as error text and false.
            throw LoadError(contentPath + ": not a scene, prefab or data asset");
        }
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace engine
