#include "engine/core/World.h"

#include "engine/core/Behaviour.h"
#include "engine/core/DelayedCallQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cassert>
#include <exception>

namespace engine {
namespace {

World* gCurrent = nullptr;
constexpr double kStepMargin = 1e-9;

template <class F>
void Guarded(const Object& where, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("{} of {} failed: {}", what, where.GetName(), e.what());
    }
}

} // namespace

World::World()
    : _delayed(std::make_unique<DelayedCallQueue>()), _active(std::make_unique<Scene>("", -1)),
      _persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    assert(!gCurrent && "one world at a time");
    gCurrent = this;
}

World::~World() {
    // Scenes first (their behaviours see the world while they go), then
    // templates and services.
    for (Scene* scene : {_active.get(), _persistent.get()}) {
        std::vector<GameObject*> roots;
        roots.swap(scene->_roots);
        for (GameObject* root : roots)
            FreeNow(root, false);
    }
    for (GameObject* t : _templates)
        delete t;
    _templates.clear();
    while (!_serviceOrder.empty()) {
        _serviceOrder.pop_back();
    }
    _services.clear();
#ifndef NDEBUG
    ReportLeaks();
#endif
    gCurrent = nullptr;
}

World& World::Current() {
    assert(gCurrent && "no world");
    return *gCurrent;
}

bool World::HasCurrent() {
    return gCurrent != nullptr;
}

void World::ReportLeaks() const {
    if (size_t live = ObjectTable::LiveCount())
        Log::Error("{} engine objects still alive at shutdown", live);
}

// ---- frame loop -------------------------------------------------------------

void World::Step(double dt) {
    TimeState& t = _time;
    dt = std::max(dt, 0.0);
    t.unscaledDeltaTime = float(dt);
    t.realtime += dt;
    double scaled = std::min(dt, double(t.maximumDeltaTime)) * t.timeScale;
    t.deltaTime = float(scaled);
    t.time += scaled;
    ++t.frameCount;
    _routines.BeginFrame(t.frameCount, t.time, t.realtime);

    RunPosted();
    RunSystems(FramePhase::Input);
    RunStarts();

    _fixedAccumulator += scaled;
    while (_fixedAccumulator + kStepMargin >= t.fixedDeltaTime) {
        _fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        RunList(FixedList, &Behaviour::FixedUpdate);
        RunSystems(FramePhase::Physics);
        _routines.RunFixedStep();
        t.inFixedStep = false;
    }

    RunList(UpdateList, &Behaviour::Update);
    _routines.RunDue();
    _delayed->RunDue(t.time);
    RunSystems(FramePhase::Animation);
    RunList(LateList, &Behaviour::LateUpdate);
    RunSystems(FramePhase::Tween);
    RunSystems(FramePhase::Render);
    EndOfFrame();
}

void World::RunFor(double seconds, double dt) {
    double end = _time.realtime + seconds;
    while (_time.realtime + kStepMargin * 1e3 < end)
        Step(dt);
}

bool World::RunUntil(const std::function<bool()>& condition, double timeoutSeconds, double dt) {
    double end = _time.realtime + timeoutSeconds;
    while (!condition()) {
        if (_time.realtime + kStepMargin * 1e3 >= end)
            return false;
        Step(dt);
    }
    return true;
}

void World::Post(std::function<void()> work) {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(work));
}

void World::RunPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(_postMutex);
        work.swap(_posted);
    }
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            Log::Error("posted work failed: {}", e.what());
        }
    }
}

void World::AddSystem(FramePhase phase, std::function<void()> system) {
    _systems[size_t(phase)].push_back(std::move(system));
}

void World::RunSystems(FramePhase phase) {
    // By index: a system may add another while this runs (it runs next frame).
    auto& systems = _systems[size_t(phase)];
    for (size_t i = 0, n = systems.size(); i < n; ++i)
        systems[i]();
}

// ---- per-frame lists --------------------------------------------------------

void World::AddToLists(Behaviour& b) {
    static constexpr uint8_t bits[3] = {CallsUpdate, CallsFixedUpdate, CallsLateUpdate};
    for (int k = 0; k < 3; ++k)
        if ((b._callMask & bits[k]) && b._listSlot[k] < 0) {
            b._listSlot[k] = int32_t(_lists[k].size());
            _lists[k].push_back(&b);
        }
}

void World::RemoveFromLists(Behaviour& b) {
    for (int k = 0; k < 3; ++k)
        if (b._listSlot[k] >= 0) {
            _lists[k][size_t(b._listSlot[k])] = nullptr;
            b._listSlot[k] = -1;
            _listHoles[k] = true;
        }
}

void World::RunList(ListKind kind, void (Behaviour::*call)()) {
    auto& list = _lists[kind];
    ++_iterating[kind];
    // Behaviours added during the pass wait for the next one.
    for (size_t i = 0, n = list.size(); i < n; ++i)
        if (Behaviour* b = list[i]) {
            try {
                (b->*call)();
            } catch (const std::exception& e) {
                Log::Error("{} failed: {}", b->GetName(), e.what());
            }
        }
    --_iterating[kind];
    if (_listHoles[kind] && !_iterating[kind]) {
        size_t kept = 0;
        for (Behaviour* b : list)
            if (b) {
                b->_listSlot[kind] = int32_t(kept);
                list[kept++] = b;
            }
        list.resize(kept);
        _listHoles[kind] = false;
    }
}

void World::RunStarts() {
    if (_startQueue.empty())
        return;
    std::vector<Ref<Behaviour>> queue;
    queue.swap(_startQueue);
    for (Ref<Behaviour>& ref : queue) {
        Behaviour* b = ref.Get();
        if (!b)
            continue;
        b->_startQueued = false;
        if (!b->_live || b->_started)
            continue;
        b->_started = true;
        Guarded(*b, "Start", [&] { b->Start(); });
        if (b->_live && b->IsAlive())
            AddToLists(*b);
    }
}

// ---- lifecycle --------------------------------------------------------------

void World::OnComponentAdded(Component& component) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b)
        return;
    if (_batchDepth > 0)
        _batchPending.push_back(b);
    else
        RefreshBehaviour(*b);
}

void World::EndBatch() {
    if (--_batchDepth > 0)
        return;
    std::vector<Ref<Behaviour>> pending;
    pending.swap(_batchPending);
    for (Ref<Behaviour>& ref : pending)
        if (Behaviour* b = ref.Get())
            RefreshBehaviour(*b);
}

void World::RefreshBehaviour(Behaviour& b) {
    GameObject* go = b.GetGameObject();
    if (!go || go->_template || _batchDepth > 0)
        return;
    if (!b._awoken && go->_activeInHierarchy && b.IsAlive()) {
        b._awoken = true;
        Guarded(b, "Awake", [&] { b.Awake(); });
    }
    bool want = b._awoken && b.IsAlive() && b._enabled && go->_activeInHierarchy;
    if (want && !b._live) {
        b._live = true;
        Guarded(b, "OnEnable", [&] { b.OnEnable(); });
        if (!b._live)
            return; // disabled itself in OnEnable
        if (!b._started) {
            if (!b._startQueued) {
                b._startQueued = true;
                _startQueue.push_back(&b);
            }
        } else {
            AddToLists(b);
        }
    } else if (!want && b._live) {
        b._live = false;
        RemoveFromLists(b);
        Guarded(b, "OnDisable", [&] { b.OnDisable(); });
    }
}

void World::UpdateActive(GameObject& object) {
    GameObject* parent = object.Parent();
    PropagateActive(object, parent ? parent->_activeInHierarchy : true);
}

void World::PropagateActive(GameObject& object, bool parentActive) {
    bool now = object._activeSelf && parentActive && !object._destroyed;
    if (now == object._activeInHierarchy)
        return;
    object._activeInHierarchy = now;
    // A waking component may add components to this object: walk a copy.
    std::vector<Ref<Behaviour>> behaviours;
    for (auto& c : object.Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            behaviours.emplace_back(b);
    for (Ref<Behaviour>& ref : behaviours)
        if (Behaviour* b = ref.Get()) {
            if (!now)
                _routines.StopAll(*b); // deactivation ends routines
            RefreshBehaviour(*b);
        }
    // Children may be reparented by the calls above; walk a copy.
    auto children = object._transform.Children();
    for (Transform* child : children)
        PropagateActive(*child->GetGameObject(), now);
}

// ---- objects ----------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
    auto* go = new GameObject();
    go->name = std::move(name);
    go->_transform._gameObject = go;
    if (parent) {
        go->_scene = parent->_scene;
        go->_template = parent->_template;
        go->_transform.Attach(&parent->_transform, parent->_transform.ChildCount());
        go->_activeInHierarchy = parent->_activeInHierarchy;
        if (go->_template)
            return go;
    } else {
        go->_scene = _active.get();
        _active->_roots.push_back(go);
    }
    return go;
}

GameObject* World::CreateTemplate(std::string name) {
    auto* go = new GameObject();
    go->name = std::move(name);
    go->_transform._gameObject = go;
    go->_template = true;
    _templates.insert(go);
    return go;
}

void World::Materialize(GameObject* root, GameObject* parent) {
    if (!_templates.erase(root))
        return;
    if (parent && !parent->_template) {
        root->_transform.Attach(&parent->_transform, parent->_transform.ChildCount());
        MakeLive(*root, parent->_scene, parent->_activeInHierarchy);
    } else {
        _active->_roots.push_back(root);
        MakeLive(*root, _active.get(), true);
    }
    BeginBatch();
    Wake(*root);
    EndBatch();
}

void World::DiscardTemplate(GameObject* root) {
    if (_templates.erase(root))
        delete root;
}

void World::MakeLive(GameObject& object, Scene* scene, bool parentActive) {
    object._template = false;
    object._scene = scene;
    object._activeInHierarchy = object._activeSelf && parentActive;
    for (Transform* child : object._transform.Children())
        MakeLive(*child->GetGameObject(), scene, object._activeInHierarchy);
}

void World::Wake(GameObject& object) {
    std::vector<Ref<Component>> components;
    for (auto& c : object.Components())
        components.emplace_back(c.get());
    for (Ref<Component>& ref : components)
        if (Component* c = ref.Get())
            OnComponentAdded(*c);
    for (Transform* child : object._transform.Children())
        Wake(*child->GetGameObject());
}

void World::SetSceneRecursive(GameObject& object, Scene* scene) {
    object._scene = scene;
    for (Transform* child : object._transform.Children())
        SetSceneRecursive(*child->GetGameObject(), scene);
}

void World::DetachFromOwner(GameObject& object) {
    if (object._transform._parent) {
        object._transform.Detach();
    } else if (object._scene) {
        auto& roots = object._scene->_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    }
}

void World::Reparent(GameObject& object, GameObject* parent, bool worldPositionStays) {
    if (parent == object.Parent() || object._destroyed)
        return;
    if (parent && parent->_transform.IsChildOf(&object._transform)) {
        Log::Error("cannot parent {} under its own descendant {}", object.name, parent->name);
        return;
    }
    Transform& t = object._transform;
    glm::vec3 position = t.Position();
    glm::quat rotation = t.Rotation();
    glm::vec3 scale = t.LossyScale();
    DetachFromOwner(object);
    if (parent) {
        t.Attach(&parent->_transform, parent->_transform.ChildCount());
        if (parent->_scene != object._scene)
            SetSceneRecursive(object, parent->_scene);
    } else {
        if (!object._scene)
            object._scene = _active.get();
        object._scene->_roots.push_back(&object);
    }
    if (worldPositionStays) {
        t.SetPosition(position);
        t.SetRotation(rotation);
        glm::vec3 parentScale = parent ? parent->_transform.LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            t._localScale[i] = parentScale[i] != 0.0f ? scale[i] / parentScale[i] : scale[i];
    }
    UpdateActive(object);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->_template)
        return;
    GameObject* root = object->_transform.Root()->GetGameObject();
    if (root->_scene == _persistent.get())
        return;
    DetachFromOwner(*root);
    SetSceneRecursive(*root, _persistent.get());
    _persistent->_roots.push_back(root);
}

void World::Destroy(Object* object) {
    if (!object || !object->IsAlive())
        return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->_template) {
            Log::Error("templates are not destroyed: {}", go->name);
            return;
        }
        MarkDestroyed(*go);
        _destroyedObjects.push_back(go);
        return;
    }
    auto* component = dynamic_cast<Component*>(object);
    if (!component || dynamic_cast<Transform*>(component))
        return; // a transform goes with its object
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        _routines.StopAll(*b);
        RemoveFromLists(*b);
    }
    component->Kill();
    _destroyedComponents.push_back(component);
}

void World::Destroy(Object* object, float delaySeconds) {
    if (delaySeconds <= 0.0f)
        return Destroy(object);
    if (object)
        _timedDestroys.push_back({_time.time + delaySeconds, Ref<Object>(object)});
}

void World::MarkDestroyed(GameObject& object) {
    object._destroyed = true;
    for (auto& c : object.Components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            _routines.StopAll(*b);
            RemoveFromLists(*b);
        }
        c->Kill();
    }
    object._transform.Kill();
    object.Kill();
    for (Transform* child : object._transform.Children())
        MarkDestroyed(*child->GetGameObject());
}

// ---- end of frame -----------------------------------------------------------

void World::NotifyDestroyed(GameObject& object) {
    for (auto& c : object.Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            _routines.StopAll(*b);
            if (b->_live) {
                b->_live = false;
                RemoveFromLists(*b);
                Guarded(*b, "OnDisable", [&] { b->OnDisable(); });
            }
            if (b->_awoken)
                Guarded(*b, "OnDestroy", [&] { b->OnDestroy(); });
            _routines.StopAll(*b); // OnDisable or OnDestroy may have started one
            _delayed->Cancel(*b, nullptr);
        }
    auto children = object._transform.Children();
    for (Transform* child : children)
        NotifyDestroyed(*child->GetGameObject());
}

void World::FreeNow(GameObject* object, bool detach) {
    if (!object->_destroyed)
        MarkDestroyed(*object);
    NotifyDestroyed(*object);
    if (detach)
        DetachFromOwner(*object);
    delete object;
}

void World::FreeDestroyed() {
    // Components first: their object may be freed in the same pass.
    while (!_destroyedComponents.empty() || !_destroyedObjects.empty()) {
        std::vector<Component*> components;
        components.swap(_destroyedComponents);
        for (Component* c : components) {
            GameObject* go = c->_gameObject;
            if (go->_destroyed)
                continue; // goes with its object
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                _routines.StopAll(*b);
                if (b->_live) {
                    b->_live = false;
                    Guarded(*b, "OnDisable", [&] { b->OnDisable(); });
                }
                if (b->_awoken)
                    Guarded(*b, "OnDestroy", [&] { b->OnDestroy(); });
                _routines.StopAll(*b);
                _delayed->Cancel(*b, nullptr);
            }
            go->TakeComponent(c); // freed here
        }
        std::vector<GameObject*> objects;
        objects.swap(_destroyedObjects);
        std::unordered_set<GameObject*> listed(objects.begin(), objects.end());
        std::unordered_set<Scene*> scenes;
        std::vector<GameObject*> tops;
        for (GameObject* go : objects) {
            // A child whose ancestor is also listed is freed with it.
            bool ancestorListed = false;
            for (Transform* p = go->_transform._parent; p && !ancestorListed; p = p->_parent)
                ancestorListed = listed.count(p->GetGameObject()) > 0;
            if (ancestorListed)
                continue;
            tops.push_back(go);
            if (!go->_transform._parent && go->_scene)
                scenes.insert(go->_scene);
        }
        // Roots leave their scenes in one pass per scene, not one search each.
        for (Scene* scene : scenes)
            std::erase_if(scene->_roots, [&](GameObject* g) { return listed.count(g) > 0; });
        for (GameObject* go : tops)
            FreeNow(go, go->_transform._parent != nullptr);
    }
}

void World::EndOfFrame() {
    if (!_timedDestroys.empty()) {
        auto due = std::partition(_timedDestroys.begin(), _timedDestroys.end(),
                                  [&](const TimedDestroy& d) { return d.due > _time.time + 1e-5; });
        std::vector<TimedDestroy> now(due, _timedDestroys.end());
        _timedDestroys.erase(due, _timedDestroys.end());
        for (auto& d : now)
            Destroy(d.target.Get());
    }
    FreeDestroyed();
    if (_pendingScene >= 0)
        LoadPendingScene();
}

// ---- scenes -----------------------------------------------------------------

void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= _buildOrder.size()) {
        Log::Error("Scene with build index {} couldn't be loaded: the build order has {} scenes", buildIndex,
                   _buildOrder.size());
        return;
    }
    _pendingScene = buildIndex;
}

void World::LoadScene(const std::string& name) {
    auto it = std::find(_buildOrder.begin(), _buildOrder.end(), name);
    if (it == _buildOrder.end()) {
        Log::Error("Scene '{}' couldn't be loaded: it is not in the build order", name);
        return;
    }
    _pendingScene = int(it - _buildOrder.begin());
}

void World::LoadPendingScene() {
    int index = std::exchange(_pendingScene, -1);
    std::vector<GameObject*> roots;
    roots.swap(_active->_roots); // freed as a whole, not detached one by one
    for (GameObject* root : roots)
        FreeNow(root, false);
    FreeDestroyed(); // anything the old scene destroyed while going
    _active = std::make_unique<Scene>(_buildOrder[size_t(index)], index);
    if (_sceneLoader) {
        BeginBatch();
        try {
            _sceneLoader(*_active);
        } catch (const std::exception& e) {
            Log::Error("loading scene {} failed: {}", _active->Name(), e.what());
        }
        EndBatch();
    }
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : _roots)
        if (root->name == rootName && root->IsAlive())
            return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
    return nullptr;
}

void SceneManager::LoadScene(int buildIndex) {
    World::Current().LoadScene(buildIndex);
}
void SceneManager::LoadScene(const std::string& name) {
    World::Current().LoadScene(name);
}
Scene& SceneManager::GetActiveScene() {
    return World::Current().ActiveScene();
}
int SceneManager::SceneCountInBuildSettings() {
    return int(World::Current().BuildOrder().size());
}
void SceneManager::DontDestroyOnLoad(GameObject* object) {
    World::Current().DontDestroyOnLoad(object);
}

void Destroy(Object* object) {
    World::Current().Destroy(object);
}
void Destroy(Object* object, float delaySeconds) {
    World::Current().Destroy(object, delaySeconds);
}
void MainThread::Post(std::function<void()> work) {
    World::Current().Post(std::move(work));
}

} // namespace engine
