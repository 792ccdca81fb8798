/*
 * Writes small JSON scenes, prefabs and data assets into a scratch folder, loads them through
 * Resources and World, and checks the objects that come out. Most tests rest on one component that
 * has a field of each kind to be read and notes the calls made to it, so both stored values and
 * bound events can be compared. The fixture registers the types once, then for each test sets the
 * content root, writes the build list and installs Resources on a new world, in that order. Files
 * must be written before the load that names them, and results are read after the world has
 * stepped once.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/ParsedFiles.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;
namespace fs = std::filesystem;

namespace {

enum class Kind { Book, Ball };

// An element type with its own Reflect, so a list in a component can hold objects. Its reference
// is resolved by the same path rules as one held directly by the component.
struct Entry {
    std::string label;
    int count = 0;
    Ref<GameObject> where;
    static void Reflect(TypeBuilder<Entry>& t) {
        t.Field("label", &Entry::label).Field("count", &Entry::count).Field("where", &Entry::where);
    }
};

// A data asset rather than a component: it lives in a file of its own, whose "type" key gives the
// name it is registered under, and components point to it by content path.
struct Catalogue {
    std::vector<std::string> names;
    static void Reflect(TypeBuilder<Catalogue>& t) { t.Field("names", &Catalogue::names); }
};

// The reflected fields can be set from a file; calls and awakeSawPeer are left out of Reflect, so
// they hold only what happened at run time.
struct Probe : Behaviour {
    bool flag = false;
    int number = 0;
    float speed = 0;
    std::string text;
    glm::vec3 offset{0};
    glm::quat turn{1, 0, 0, 0};
    Color tint;
    Kind kind = Kind::Book;
    Ref<GameObject> other;
    Ref<Probe> peer;
    Prefab spawn;
    AssetRef<Catalogue> catalogue;
    std::vector<Entry> entries;
    BoundEvent onDone;
    std::vector<std::string> calls;
    bool awakeSawPeer = false;

    // Records whether the reference was already resolved at this moment. In the scene test the
    // peer stands later in the file than its user, so true means that the later object existed
    // before this Awake ran.
    void Awake() override { awakeSawPeer = peer.Get() != nullptr; }
    void Ping() { calls.push_back("Ping"); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    // std::to_string writes a float with six decimals, so 2 is recorded as "Scale 2.000000".
    void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
    void Toggle(bool b) { calls.push_back(b ? "Toggle on" : "Toggle off"); }
    void Fade() { calls.push_back("Fade"); }
    // Bound under the same name as Fade() in Reflect. The seconds in the record tell which of the
    // two ran: "Fade 2" against plain "Fade".
    void FadeFor(float s) { calls.push_back("Fade " + std::to_string(int(s))); }
    void Point(GameObject* go) { calls.push_back("Point " + (go ? go->name : std::string("none"))); }

    // The strings are the keys and method names that content uses, so changing one breaks the JSON
    // in these tests. Binding "Fade" twice adds an overload; the argument given, or its absence,
    // picks between the two.
    static void Reflect(TypeBuilder<Probe>& t) {
        t.Field("flag", &Probe::flag)
            .Field("number", &Probe::number)
            .Field("speed", &Probe::speed)
            .Field("text", &Probe::text)
            .Field("offset", &Probe::offset)
            .Field("turn", &Probe::turn)
            .Field("tint", &Probe::tint)
            .Field("kind", &Probe::kind)
            .Field("other", &Probe::other)
            .Field("peer", &Probe::peer)
            .Field("spawn", &Probe::spawn)
            .Field("catalogue", &Probe::catalogue)
            .Field("entries", &Probe::entries)
            .Field("onDone", &Probe::onDone)
            .Method("Ping", &Probe::Ping)
            .Method("Say", &Probe::Say)
            .Method("Count", &Probe::Count)
            .Method("Scale", &Probe::Scale)
            .Method("Toggle", &Probe::Toggle)
            .Method("Point", &Probe::Point)
            .Method("Fade", &Probe::Fade)
            .Method("Fade", &Probe::FadeFor);
    }
};

class LoaderTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The names given here are those the files use in "type" and
    // for enumeration values, so they must be known before the first scene is read.
    static void SetUpTestSuite() {
        RegisterComponent<Probe, Behaviour>("Probe");
        RegisterData<Catalogue>("Catalogue");
        EnumNames::Register<Kind>({{"Book", Kind::Book}, {"Ball", Kind::Ball}});
    }
    // Install reads the build list from the content root, so the root and the file have to be in
    // place first.
    void SetUp() override {
        Resources::SetContentRoot(content.Path());
        Write("config/build", R"({"scenes": ["One", "Two"]})");
        Resources::Install(world);
    }
    // Takes the content path without its extension, unlike content.Write, which takes the whole
    // file name.
    void Write(const std::string& path, const std::string& text) { content.WriteJson(path, text); }
    // Returns the active scene after one step of a sixtieth of a second. A failed load shows as a
    // scene without root objects, not as an exception, so callers check for that before using what
    // they find.
    Scene& Load(const std::string& scene) {
        world.LoadScene(scene);
        world.Step(1.0 / 60);
        return world.ActiveScene();
    }

    testing_support::ScratchFolder content{"schoolday-content"};
    World world;
    LogCapture log;
};

} // namespace

TEST_F(LoaderTest, SceneLoadsEveryFieldKindAndResolvesReferencesBeforeAwake) {
    Write("Prefabs/Ball",
          R"({"objects": [{"name": "Ball", "components": [{"type": "Probe", "number": 7}]}]})");
    Write("Data/Names", R"({"type": "Catalogue", "names": ["a", "b"]})");
    Write("Scenes/One", R"({"objects": [
      {"name": "Root", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "flag": true, "number": -4, "speed": 2.5, "text": "主菜单",
                       "offset": [1, 0, 0], "turn": {"quat": [0, 0, 0, 1]}, "tint": "#ff000080",
                       "kind": "Ball", "other": "Root/Hand", "peer": "Other", "spawn": "Prefabs/Ball",
                       "catalogue": "Data/Names",
                       "entries": [{"label": "x", "count": 2, "where": "Root/Hand"}],
                       "onDone": [{"target": "Other", "component": "Probe", "method": "Say", "argument": "hi"},
                                  {"target": "Other", "component": "Probe", "method": "Point", "argument": "Root"}]}],
       "children": [{"name": "Hand", "active": false}]},
      {"name": "Other", "components": [{"type": "Probe", "enabled": false}]}
    ]})");
    Scene& scene = Load("One");
    // Stops the test here if the load failed, since the lines below use the found objects without
    // checking for null.
    ASSERT_EQ(scene.RootObjects().size(), 2u) << log.Lines().back().text;
    GameObject* r = scene.Find("Root");
    auto* p = r->GetComponent<Probe>();
    EXPECT_TRUE(r->CompareTag("Player"));
    EXPECT_EQ(r->layer, 8);
    EXPECT_NEAR(r->GetTransform().Position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(r->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->number, -4);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->text, "主菜单");
    // The last two digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(p->kind, Kind::Ball);
    // The target is inactive, which keeps neither the reference nor Find from reaching it.
    EXPECT_EQ(p->other.Get(), scene.Find("Root/Hand"));
    EXPECT_FALSE(p->other->ActiveSelf());
    EXPECT_EQ(p->peer.Get(), scene.Find("Other")->GetComponent<Probe>());
    EXPECT_TRUE(p->awakeSawPeer);
    EXPECT_FALSE(p->peer->IsEnabled());
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->spawn.Get()->GetComponent<Probe>()->number, 7);
    EXPECT_EQ(p->catalogue->names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(p->entries.size(), 1u);
    EXPECT_EQ(p->entries[0].where.Get(), scene.Find("Root/Hand"));

    // Both entries call the peer in the order of the file. The argument "hi" arrives as text,
    // while "Root" arrives as the object of that name, because Point takes a GameObject.
    p->onDone.Invoke();
    EXPECT_EQ(p->peer->calls, (std::vector<std::string>{"Say hi", "Point Root"}));
}

TEST_F(LoaderTest, ErrorsNameTheFileAndPlaceAndLoadNothing) {
    struct Case {
        const char* content;
        const char* message;
    };
    // The cases fail at different stages: reading the text, matching types, fields and values,
    // resolving references, and loading what a field names. Layer 32 is the first number past the
    // range. For a missing prefab the message holds both places, the field that asked and the file
    // that was not found.
    const Case cases[] = {
        {R"({"objects": [{"name": "A"}, )", "Scenes/One: malformed JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "objects[0].components[0]: unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "nmber": 1}]}]})",
         "objects[0].components[0].nmber: unknown field 'nmber' of Probe"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": "one"}]}]})",
         "objects[0].components[0].number: expected an integer, found a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "A/Missing"}]}]})",
         "objects[0].components[0].other: unresolved reference 'A/Missing'"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "colour": 1}]}]})",
         "objects[0].children[0]: unknown object key 'colour'"},
        {R"({"objects": [{"name": "A", "layer": 32}]})", "objects[0].layer: layers are 0 to 31"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "kind": "Chair"}]}]})",
         "unknown enumeration value 'Chair'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "kind": 7}]}]})",
         "objects[0].components[0].kind: unknown enumeration value 7"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": 1, "speed": 2, "number": 3}]}]})",
         "Scenes/One: objects[0].components[0]: the key 'number' is written twice"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "onDone": [{"target": "A", "component": "Probe", "method": "Fly"}]}]}]})",
         "onDone[0]: Probe has no bindable method 'Fly'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "Prefabs/Gone"}]}]})",
         "objects[0].components[0].spawn: cannot load prefab: Prefabs/Gone: no such content file"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "../outside"}]}]})",
         "../outside: not a content path"},
    };
    // The same scene file is rewritten for each case, so the loader has to read the new text
    // rather than reuse an earlier parse. The log is cleared so that a message from the previous
    // case cannot satisfy this one.
    for (const Case& c : cases) {
        log.Clear();
        Write("Scenes/One", c.content);
        Scene& scene = Load("One");
        // One fault anywhere discards the whole scene, including objects that were written
        // correctly.
        EXPECT_TRUE(scene.RootObjects().empty()) << c.content;
        EXPECT_TRUE(log.ContainsError(c.message))
            << c.content << "\n  got: " << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
    // The game goes on: a good scene loads afterwards.
    Write("Scenes/Two", R"({"objects": [{"name": "Fine"}]})");
    EXPECT_EQ(Load("Two").RootObjects().size(), 1u);
}

TEST_F(LoaderTest, ResourcesLoadByPathWithSpacesAndInstantiateRemapsInnerReferences) {
    Write("Resources/Levels/Chapter 1/ClassRoom/Level2",
          R"({"objects": [{"name": "Level2", "components": [{"type": "Probe", "other": "Level2/Spawn",
               "peer": "Level2", "onDone": [{"target": "Level2/Spawn", "component": "Probe", "method": "Ping"}]}],
             "children": [{"name": "Spawn", "components": [{"type": "Probe"}]}]}]})");
    // The path is relative to the Resources folder, so it leaves out the "Resources/" that the
    // file was written under. LoadPrefab, by contrast, takes the path from the content root.
    GameObject* level = Resources::Load("Levels/Chapter 1/ClassRoom/Level2");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsTemplate());
    EXPECT_EQ(Resources::Load("Levels/Chapter 1/ClassRoom/Level2"), level); // cached

    GameObject* a = Instantiate(level);
    GameObject* b = Instantiate(level);
    EXPECT_EQ(a->name, "Level2(Clone)");
    auto* pa = a->GetComponent<Probe>();
    // A reference inside the template must end at the clone's own child. Were it copied as it
    // stands, both clones would point into the template.
    EXPECT_EQ(pa->other.Get(), a->Find("Spawn"));
    EXPECT_EQ(pa->peer.Get(), pa);
    EXPECT_NE(b->GetComponent<Probe>()->other.Get(), pa->other.Get());
    // The event target is remapped like the fields, so the call lands on this clone's Spawn and
    // leaves the other clone's untouched.
    pa->onDone.Invoke();
    EXPECT_EQ(a->Find("Spawn")->GetComponent<Probe>()->calls, std::vector<std::string>{"Ping"});
    EXPECT_TRUE(b->Find("Spawn")->GetComponent<Probe>()->calls.empty());
    EXPECT_TRUE(level->GetComponent<Probe>()->calls.empty());
}

TEST_F(LoaderTest, PlacedPrefabTakesOverrides) {
    Write("Prefabs/Door", R"({"objects": [{"name": "Door", "components": [{"type": "Probe", "number": 1}],
        "children": [{"name": "Knob", "components": [{"type": "Probe", "text": "brass"}]}]}]})");
    // Override keys are paths below the prefab's root, so the root itself is changed by the
    // entry's own keys. References use the name given at the placement, "FrontDoor", not the
    // prefab's "Door".
    Write("Scenes/One", R"({"objects": [{"prefab": "Prefabs/Door", "name": "FrontDoor", "position": [5, 0, 0],
        "components": [{"type": "Probe", "number": 2}],
        "overrides": {"Knob": {"active": false, "components": [{"type": "Probe", "text": "steel"}],
                               "children": [{"name": "Screw", "components": [{"type": "Probe", "other": "FrontDoor/Sign"}]}]}},
        "children": [{"name": "Sign"}]}]})");
    Scene& scene = Load("One");
    GameObject* door = scene.Find("FrontDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetComponent<Probe>()->number, 2);
    // A component entry of a type the prefab already has changes that component instead of adding
    // a second one.
    EXPECT_EQ(door->Components().size(), 1u);
    EXPECT_EQ(door->Find("Knob")->GetComponent<Probe>()->text, "steel");
    EXPECT_FALSE(door->Find("Knob")->ActiveSelf());
    EXPECT_NE(door->Find("Sign"), nullptr);
    ASSERT_NE(door->Find("Knob/Screw"), nullptr);
    // Screw is added by an override and Sign by the placement's children, yet one can refer to the
    // other: references are resolved after both have been added.
    EXPECT_EQ(door->Find("Knob/Screw")->GetComponent<Probe>()->other.Get(), door->Find("Sign"));
    EXPECT_FLOAT_EQ(door->GetTransform().Position().x, 5.0f);
}

TEST_F(LoaderTest, AFileOfOneRootReadsReferencesFromItsRootAndStillTheOlderForm) {
    // "." is the root; "Hand" a child of it; "Level/Hand" the older form.
    Write("Prefabs/Level", R"({"objects": [{"name": "Level", "components": [{"type": "Probe",
        "peer": ".", "other": "Hand/Finger", "entries": [{"where": "Level/Hand"}, {"where": "Hand"}],
        "onDone": [{"target": ".", "component": "Probe", "method": "Point", "argument": "Hand"}]}],
        "children": [{"name": "Hand", "children": [{"name": "Finger"}]}]}]})");
    GameObject* level = Resources::LoadPrefab("Prefabs/Level").Get();
    ASSERT_NE(level, nullptr) << log.Lines().back().text;
    auto* p = level->GetComponent<Probe>();
    // "." names the root object; for a field that holds a component, the component of that type on
    // the object is taken.
    EXPECT_EQ(p->peer.Get(), p);
    EXPECT_EQ(p->other.Get(), level->Find("Hand/Finger"));
    ASSERT_EQ(p->entries.size(), 2u);
    // No child is called "Level", so the first part can only mean the root, and both spellings
    // reach the same object.
    EXPECT_EQ(p->entries[0].where.Get(), level->Find("Hand"));
    EXPECT_EQ(p->entries[1].where.Get(), level->Find("Hand"));
    p->onDone.Invoke();
    EXPECT_EQ(p->calls, std::vector<std::string>{"Point Hand"});

    // A child named like the root makes "Box/Lid" mean two objects.
    Write("Prefabs/Box",
          R"({"objects": [{"name": "Box", "components": [{"type": "Probe", "other": "Box/Lid"}],
        "children": [{"name": "Lid"}, {"name": "Box", "children": [{"name": "Lid"}]}]}]})");
    // From the root, "Box/Lid" is the Lid of the inner Box; in the older form it is the root's own
    // Lid. The load is refused rather than choosing one, and the prefab returned is empty.
    EXPECT_FALSE(Resources::LoadPrefab("Prefabs/Box"));
    EXPECT_TRUE(
        log.ContainsError("Prefabs/Box: objects[0].components[0].other: 'Box/Lid' names two objects"));
}

TEST_F(LoaderTest, SendMessageReachesEveryBehaviourThatAcceptsTheValue) {
    GameObject* go = GameObject::Create("m");
    auto* a = go->AddComponent<Probe>();
    auto* b = go->AddComponent<Probe>();
    go->SendMessage("Count", 3);
    go->SendMessage("Scale", 2);  // an int passes as a float
    go->SendMessage("Say", 1.5f); // no such overload: dropped
    go->SendMessage("Missing");   // no such method: dropped
    go->SendMessage("Toggle", true);
    // Both components receive the same messages in the order sent, and the two dropped ones leave
    // no entry.
    for (Probe* p : {a, b})
        EXPECT_EQ(p->calls, (std::vector<std::string>{"Count 3", "Scale 2.000000", "Toggle on"}));
}

TEST(BoundEvent, FailingCallbackEndsTheInvocationAndReachesTheCaller) {
    World world;
    BoundEvent e;
    std::vector<int> ran;
    e.AddListener([&] { ran.push_back(1); });
    int id = e.AddListener([&] { throw std::runtime_error("bad"); });
    e.AddListener([&] { ran.push_back(3); });
    // The exception leaves Invoke at once, so the third listener does not run and only 1 is
    // recorded.
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    EXPECT_EQ(ran, std::vector<int>{1});
    // The throw did not disturb the list of listeners: with the failing one removed by its id, the
    // next call adds 1 and 3 to the earlier 1.
    e.RemoveListener(id);
    e.Invoke();
    EXPECT_EQ(ran, (std::vector<int>{1, 1, 3}));
}

TEST_F(LoaderTest, OverloadsAreChosenByTheArgument) {
    Write("Scenes/One", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onDone": [
        {"target": "A", "component": "Probe", "method": "Fade"},
        {"target": "A", "component": "Probe", "method": "Fade", "argument": 2}]}]}]})");
    Scene& scene = Load("One");
    auto* p = scene.Find("A")->GetComponent<Probe>();
    // The file's argument is the integer 2, which is passed to the overload taking a float, so the
    // event records "Fade" and then "Fade 2". SendMessage chooses in the same way below.
    p->onDone.Invoke();
    scene.Find("A")->SendMessage("Fade");
    scene.Find("A")->SendMessage("Fade", 3.0f);
    EXPECT_EQ(p->calls, (std::vector<std::string>{"Fade", "Fade 2", "Fade", "Fade 3"}));
}

// The game parses its first scene on a worker while the window opens; what
// the load then builds is the same, and a broken file is still reported by
// the load, with its place.
TEST_F(LoaderTest, TheFirstSceneParsedAheadOnAWorkerLoadsTheSameAndBrokenFilesAreStillReported) {
    Write("Prefabs/Ball",
          R"({"objects": [{"name": "Ball", "components": [{"type": "Probe", "number": 7}]}]})");
    Write("Data/Names", R"({"type": "Catalogue", "names": ["a", "b"]})");
    Write("Scenes/One", R"({"objects": [{"name": "Root", "components": [
        {"type": "Probe", "spawn": "Prefabs/Ball", "catalogue": "Data/Names"}]}]})");
    // The scene and the files it names are written before the thread starts, because the worker
    // reads them at once.
    std::thread ahead(&Resources::PrefetchFirstScene);
    Resources::ReadJson("Scenes/One"); // the main thread may read the same file meanwhile
    // The worker has to be finished before the load, and a std::thread destroyed while still
    // joinable would end the program.
    ahead.join();
    Scene& scene = Load("One");
    ASSERT_EQ(scene.RootObjects().size(), 1u);
    auto* probe = scene.Find("Root")->GetComponent<Probe>();
    ASSERT_TRUE(probe->spawn && probe->catalogue);
    EXPECT_EQ(probe->spawn.Get()->GetComponent<Probe>()->number, 7);

    content.Write("Prefabs/Broken.json", "{\"objects\": [");
    Write("Scenes/One",
          R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "spawn": "Prefabs/Broken"}]}]})");
    // Nothing here catches an exception, so reading ahead must swallow the broken file and leave
    // its error to the load.
    Resources::PrefetchFirstScene();
    EXPECT_TRUE(Load("One").RootObjects().empty());
    EXPECT_TRUE(log.ContainsError("Prefabs/Broken")) << log.Lines().back().text;
}

// Parsed documents do not pile up over a session: once a scene is built, the
// documents of its prefabs and data go (the world keeps what it built), and
// only the last two scenes stay parsed; a file read ahead for a scene yet to
// load stays until that load. A document let go is parsed again when needed.
TEST_F(LoaderTest, ParsedFilesAreLetGoOnceASceneIsBuiltSaveTheLastTwoScenesAndThoseReadAhead) {
    // SetUp listed two scenes, but dropping the oldest of the last two needs a third, so the list
    // is rewritten and installed again.
    Write("config/build", R"({"scenes": ["One", "Two", "Three"]})");
    Resources::Install(world);
    Write("Prefabs/Ball",
          R"({"objects": [{"name": "Ball", "components": [{"type": "Probe", "number": 7}]}]})");
    Write("Data/Names", R"({"type": "Catalogue", "names": ["a", "b"]})");
    for (const char* name : {"One", "Two", "Three"})
        Write(std::string("Scenes/") + name, R"({"objects": [{"name": "Root", "components": [
            {"type": "Probe", "spawn": "Prefabs/Ball", "catalogue": "Data/Names"}]}]})");
    ParsedFiles& parsed = ParsedFiles::Shared();
    // Returns the held paths in the order asked, not the order loaded, so the expected lists
    // follow the order of `all`.
    auto holds = [&](std::initializer_list<const char*> paths) {
        std::vector<std::string> held;
        for (const char* p : paths)
            if (parsed.Holds(p))
                held.push_back(p);
        return held;
    };
    using Held = std::vector<std::string>;
    const auto all = {"Scenes/One", "Scenes/Two", "Scenes/Three", "Prefabs/Ball", "Data/Names"};

    Load("One");
    EXPECT_EQ(holds(all), Held{"Scenes/One"});
    Load("Two");
    EXPECT_EQ(holds(all), (Held{"Scenes/One", "Scenes/Two"}));
    Resources::PrefetchScene("Three"); // as the loading panel does, before the load
    // Reading ahead brings in the scene's prefab and data as well, and does not yet push out the
    // oldest scene, so three scenes are held for the moment.
    EXPECT_EQ(holds(all), (Held{"Scenes/One", "Scenes/Two", "Scenes/Three", "Prefabs/Ball", "Data/Names"}));
    Load("Three");
    // Loading Three pushes out One. The prefab and data read ahead are still held after this load
    // and go with the next one.
    EXPECT_EQ(holds(all), (Held{"Scenes/Two", "Scenes/Three", "Prefabs/Ball", "Data/Names"}));
    Load("Two");
    EXPECT_EQ(holds(all), (Held{"Scenes/Two", "Scenes/Three"}));

    // A new world builds its prefab again from a document parsed afresh.
    World other;
    Resources::Install(other);
    // The document of One was let go above and this world has built nothing yet, so the scene, its
    // prefab and its data must come from the files again.
    other.LoadScene("One");
    other.Step(1.0 / 60);
    auto* probe = other.ActiveScene().Find("Root")->GetComponent<Probe>();
    ASSERT_TRUE(probe->spawn && probe->catalogue) << log.Lines().back().text;
    EXPECT_EQ(probe->spawn.Get()->GetComponent<Probe>()->number, 7);
    EXPECT_EQ(probe->catalogue->names, (Held{"a", "b"}));
}
