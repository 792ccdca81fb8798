#pragma once

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class DelayedCallQueue;
class GameObject;
class Object;

// Where engine modules hook into the frame (see DESIGN.md, "One frame").
enum class FramePhase { Input, Physics, Animation, Tween, Render, Count };

// The running game: objects and scenes, their lifecycle, the clock, routines,
// delayed calls and the frame loop. One world is current at a time.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current() {
        assert(_current && "no world");
        return *_current;
    }
    static bool HasCurrent() { return _current != nullptr; }

    // One frame of dt seconds of real time.
    void Step(double dt);
    // Frames of dt until at least this much real time has passed.
    void RunFor(double seconds, double dt = 1.0 / 60.0);
    // Frames of dt until the condition holds (true) or the timeout passes (false).
    bool RunUntil(const std::function<bool()>& condition, double timeoutSeconds, double dt = 1.0 / 60.0);

    TimeState& GetTime() { return _time; }
    // The chance of the current world (see Random).
    static engine::Random& Random() { return Current().Service<engine::Random>(); }
    RoutineScheduler& Routines() { return _routines; }
    DelayedCallQueue& DelayedCalls() { return *_delayed; }

    // Scenes. Build order names scene 0, 1, ...; the loader fills a new scene.
    using SceneLoader = std::function<void(Scene&)>;
    void SetBuildOrder(std::vector<std::string> names) { _buildOrder = std::move(names); }
    const std::vector<std::string>& BuildOrder() const { return _buildOrder; }
    void SetSceneLoader(SceneLoader loader) { _sceneLoader = std::move(loader); }
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    bool IsSceneLoadPending() const { return _pendingScene >= 0; }
    Scene& ActiveScene() { return *_active; }
    Scene& PersistentScene() { return *_persistent; }
    void DontDestroyOnLoad(GameObject* object);

    // Objects.
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    // A root that belongs to no scene and never runs: a template to copy.
    GameObject* CreateTemplate(std::string name);
    // Turns a template tree made with CreateTemplate into live objects of the
    // active scene (or children of parent); they wake as one batch.
    void Materialize(GameObject* root, GameObject* parent = nullptr);
    // Frees a template tree that never went live.
    void DiscardTemplate(GameObject* root);
    void Destroy(Object* object);
    void Destroy(Object* object, float delaySeconds);
    // Objects created while a batch is open wake together when it closes.
    void BeginBatch() { ++_batchDepth; }
    void EndBatch();

    // Work posted from any thread runs at the start of the next frame.
    void Post(std::function<void()> work);

    // Module hooks, run in phase order each frame.
    void AddSystem(FramePhase phase, std::function<void()> system);

    // A per-world service of type T, made on first use, destroyed with the
    // world (the last made first).
    template <class T>
    T& Service() {
        const uint32_t slot = ServiceSlot<T>();
        if (slot < _serviceSlots.size() && _serviceSlots[slot]) [[likely]]
            return *static_cast<T*>(_serviceSlots[slot]);
        // Made before the table grows: a service may use others as it is made.
        auto owned = std::make_shared<T>();
        T& service = *owned;
        AddService(slot, std::move(owned));
        return service;
    }

    // Lifecycle plumbing used by GameObject and Behaviour.
    void OnComponentAdded(Component& component);
    void RefreshBehaviour(Behaviour& behaviour);
    void UpdateActive(GameObject& object);
    void Reparent(GameObject& object, GameObject* parent, bool worldPositionStays);
    void ReportLeaks() const;

private:
    enum ListKind { UpdateList, FixedList, LateList };
    void AddToLists(Behaviour& b);
    void RemoveFromLists(Behaviour& b);
    template <ListKind kind>
    void RunList();
    void RunStarts();
    void RunPosted();
    void RunSystems(FramePhase phase);
    void PropagateActive(GameObject& object, bool parentActive);
    void MarkDestroyed(GameObject& object);
    void EndOfFrame();
    void FreeDestroyed();
    void FreeNow(GameObject* object, bool detach = true);
    void NotifyDestroyed(GameObject& object);
    void TearDown(Behaviour& behaviour);
    void DetachFromOwner(GameObject& object);
    void SetSceneRecursive(GameObject& object, Scene* scene);
    void MakeLive(GameObject& object, Scene* scene, bool parentActive);
    void Wake(GameObject& object);
    void LoadPendingScene();

    // Each service type's place in every world's table, numbered on first
    // use. The engine and the game link into one program, so a type has one.
    static uint32_t NextServiceSlot();
    template <class T>
    static uint32_t ServiceSlot() {
        static const uint32_t slot = NextServiceSlot();
        return slot;
    }
    void AddService(uint32_t slot, std::shared_ptr<void> service);

    static inline World* _current = nullptr;
    TimeState _time;
    double _fixedAccumulator = 0.0;
    RoutineScheduler _routines;
    std::unique_ptr<DelayedCallQueue> _delayed;

    std::vector<std::string> _buildOrder;
    SceneLoader _sceneLoader;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::unordered_set<GameObject*> _templates;
    int _pendingScene = -1;

    std::vector<Behaviour*> _lists[3];
    bool _listHoles[3] = {};
    int _iterating[3] = {};
    std::vector<Ref<Behaviour>> _startQueue;
    std::vector<Ref<Behaviour>> _batchPending;
    int _batchDepth = 0;

    std::vector<GameObject*> _destroyedObjects;
    std::vector<Component*> _destroyedComponents;
    struct TimedDestroy {
        double due;
        Ref<Object> target;
    };
    std::vector<TimedDestroy> _timedDestroys;

    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted;
    std::vector<std::function<void()>> _systems[size_t(FramePhase::Count)];

    std::vector<void*> _serviceSlots; // by ServiceSlot, null where not made
    std::vector<std::shared_ptr<void>> _serviceOrder;
};

// Destroys an object (or component) of the current world at the end of the frame.
void Destroy(Object* object);
void Destroy(Object* object, float delaySeconds);

// Posts work to the current world's main thread.
class MainThread {
public:
    static void Post(std::function<void()> work);
};

} // namespace engine
