// Loading a scene from JSON and copying a prefab.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Spin : Behaviour {
    float speed = 1;
    glm::vec3 axis{0, 1, 0};
    std::string label;
    void Update() override {}
    static void Reflect(TypeBuilder<Spin>& t) {
        t.Field("speed", &Spin::speed).Field("axis", &Spin::axis).Field("label", &Spin::label);
    }
};

struct Link : Behaviour {
    Ref<GameObject> target;
    std::vector<int> values;
    BoundEvent onHit;
    void Ping() {}
    static void Reflect(TypeBuilder<Link>& t) {
        t.Field("target", &Link::target).Field("values", &Link::values).Field("onHit", &Link::onHit);
        t.Method("Ping", &Link::Ping);
    }
};

// A root with two children, the first with a child of its own (but every
// fifth root without it): 3.6 objects per root, two components each.
Json MakeObject(const std::string& name, int depth, bool grandchild = true) {
    Json o{{"name", name}, {"position", {1.0, 2.0, 3.0}}, {"rotation", {0.0, 45.0, 0.0}}};
    o["components"] = Json::array({
        Json{{"type", "Spin"}, {"speed", 2.5}, {"axis", {0, 1, 0}}, {"label", "spinner " + name}},
        Json{{"type", "Link"},
             {"target", name},
             {"values", {1, 2, 3, 4}},
             {"onHit", Json::array({Json{{"target", name}, {"component", "Link"}, {"method", "Ping"}}})}},
    });
    if (depth < 2) {
        Json children = Json::array();
        int count = depth == 0 ? 2 : (grandchild ? 1 : 0);
        for (int i = 0; i < count; ++i)
            children.push_back(MakeObject(name + "_" + std::to_string(i), depth + 1, grandchild && i == 0));
        if (!children.empty())
            o["children"] = children;
    }
    // The target paths resolve from the file's roots.
    return o;
}

void FixPaths(Json& o, const std::string& path) {
    o["components"][1]["target"] = path;
    o["components"][1]["onHit"][0]["target"] = path;
    if (o.contains("children"))
        for (auto& c : o["children"])
            FixPaths(c, path + "/" + c["name"].get<std::string>());
}

struct Content {
    fs::path root;
    explicit Content(int roots) {
        root = fs::temp_directory_path() / ("schoolday-bench-" + std::to_string(getpid()));
        fs::create_directories(root / "Scenes");
        fs::create_directories(root / "config");
        fs::create_directories(root / "Prefabs");
        Json scene{{"objects", Json::array()}};
        for (int i = 0; i < roots; ++i) {
            Json o = MakeObject("Obj" + std::to_string(i), 0, i % 5 != 4);
            FixPaths(o, o["name"]);
            scene["objects"].push_back(o);
        }
        std::ofstream(root / "Scenes/Big.json") << scene.dump();
        std::ofstream(root / "config/build.json") << R"({"scenes": ["Empty", "Big"]})";
        std::ofstream(root / "Scenes/Empty.json") << R"({"objects": []})";
        // A prefab of 100 objects: a root, 50 parts, 49 of them with a child.
        Json prefab = MakeObject("Item", 0);
        prefab["children"] = Json::array();
        for (int i = 0; i < 50; ++i)
            prefab["children"].push_back(MakeObject("Part" + std::to_string(i), 1, i < 49));
        FixPaths(prefab, "Item");
        std::ofstream(root / "Prefabs/Item.json") << Json{{"objects", Json::array({prefab})}}.dump();
        Resources::SetContentRoot(root);
    }
    ~Content() { fs::remove_all(root); }
};

void Register() {
    static bool once = [] {
        RegisterComponent<Spin, Behaviour>("Spin");
        RegisterComponent<Link, Behaviour>("Link");
        Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)once;
}

size_t CountObjects(const GameObject& go) {
    size_t n = 1;
    for (Transform* c : go.GetTransform().Children())
        n += CountObjects(*c->GetGameObject());
    return n;
}

// warm: the parsed file is kept between loads, as the game keeps it;
// cold: the file changes before every load, so each load reads and parses it.
void BM_LoadScene(benchmark::State& state, int roots, bool cold = false) {
    Register();
    Content content(roots);
    std::string text;
    if (cold) {
        std::ifstream in(content.root / "Scenes/Big.json");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int round = 0;
    World world;
    Resources::Install(world);
    size_t objects = 0;
    if (!cold) {
        // Parsed once before timing, so that no warm figure holds a parse.
        world.LoadScene("Big");
        world.Step(1.0 / 60);
        world.LoadScene("Empty");
        world.Step(1.0 / 60);
    }
    // The parse a cold load replaces is held here and let go outside the
    // timed part: a file's first load has no earlier parse to free.
    std::shared_ptr<const JsonTree> replaced;
    for (auto _ : state) {
        world.LoadScene("Big");
        world.Step(1.0 / 60); // the load happens at the end of this frame
        world.Step(1.0 / 60); // its first frame: Start and Update
        state.PauseTiming();
        objects = 0;
        for (GameObject* r : world.ActiveScene().RootObjects())
            objects += CountObjects(*r);
        world.LoadScene("Empty");
        world.Step(1.0 / 60);
        if (cold) {
            replaced = Resources::ReadJson("Scenes/Big");
            std::ofstream(content.root / "Scenes/Big.json") << text << std::string(size_t(++round % 7), ' ');
        }
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
}

void BM_LoadScene500(benchmark::State& state) {
    BM_LoadScene(state, 500);
}
void BM_LoadScene5000(benchmark::State& state) {
    BM_LoadScene(state, 5000);
}
void BM_LoadScene500Cold(benchmark::State& state) {
    BM_LoadScene(state, 500, true);
}
void BM_LoadScene5000Cold(benchmark::State& state) {
    BM_LoadScene(state, 5000, true);
}

void BM_InstantiatePrefab100(benchmark::State& state) {
    Register();
    Content content(1);
    World world;
    Resources::Install(world);
    GameObject* prefab = Resources::LoadPrefab("Prefabs/Item").Get();
    if (!prefab) {
        state.SkipWithError("prefab did not load");
        return;
    }
    state.counters["objects"] = double(CountObjects(*prefab));
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(Instantiate(prefab));
        if (made.size() == 100) {
            state.PauseTiming();
            for (GameObject* g : made)
                Destroy(g);
            world.Step(1.0 / 60);
            made.clear();
            state.ResumeTiming();
        }
    }
}

} // namespace

BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadScene500Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene5000Cold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InstantiatePrefab100)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
