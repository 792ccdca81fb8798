/*
 * Keeps a game object's components, tag and messages, and leaves to the current world what touches
 * the rest of the scene: creation, activation, reparenting and destruction. A component comes in
 * through Adopt, which stores it, sets its back pointer and only then tells the world. The
 * component count alone says whether the union holds the single slot or the array, so storage and
 * count must change together.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

#include <algorithm>
#include <bit>
#include <exception>

namespace engine {
namespace {

// Tags are few and compared often: each object keeps an index into this table.
std::vector<std::string>& Tags() {
    // Must stay at index 0, the value _tag has in a new object.
    static std::vector<std::string> tags{"Untagged"};
    return tags;
}

// Whether a method taking `want` accepts `have` (an int passes as a float).
bool Accepts(ValueKind want, const Value& have) {
    ValueKind k = KindOf(have);
    // None takes whatever is sent; the int to float allowance doesn't work the other way round.
    return want == ValueKind::None || want == k || (want == ValueKind::Float && k == ValueKind::Int);
}

SmallPool& ObjectPool() {
    // Never destroyed: objects freed during exit still find their pool.
    static SmallPool* pool = new SmallPool(8);
    return *pool;
}

} // namespace

void* GameObject::operator new(std::size_t size) {
    return ObjectPool().Allocate(size);
}

void GameObject::operator delete(void* p, std::size_t size) {
    ObjectPool().Free(p, size);
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return World::Current().CreateGameObject(std::move(name), parent);
}

GameObject::~GameObject() {
    // Children are owned; they were notified with this object.
    auto children = _transform.Children();
    for (Transform* child : children)
        delete child->GetGameObject();
    ClearComponents();
    // A union member isn't destroyed automatically. ClearComponents has just made _one the live
    // member again, so ending it here is valid.
    _one.~unique_ptr();
}

// Returns false at the limit, and the component dies with the argument. Capacity is the count
// rounded up to a power of two, so a count that is a power of two means full: adding a fifth moves
// four into an array of eight.
bool GameObject::PushComponent(std::unique_ptr<Component> component) {
    size_t n = _componentCount;
    if (n >= kMaxComponents)
        return false;
    if (n == 0) {
        _one = std::move(component);
    } else if (n == 1 || std::has_single_bit(n)) {
        // Full: move into an array twice the size.
        auto* grown = new std::unique_ptr<Component>[n * 2];
        // The count is still the old one, so this finds the old storage. That storage must be
        // emptied and ended before _many is written, since both share the union's bytes.
        std::unique_ptr<Component>* old = ComponentData();
        for (size_t i = 0; i < n; ++i)
            grown[i] = std::move(old[i]);
        if (n == 1)
            _one.~unique_ptr();
        else
            delete[] _many;
        _many = grown;
        _many[n] = std::move(component);
    } else {
        _many[n] = std::move(component);
    }
    _componentCount = uint16_t(n + 1);
    return true;
}

// Hands ownership to the caller, or returns null if the component isn't here. Those after it move
// down one place, which keeps the order of adding.
std::unique_ptr<Component> GameObject::TakeComponent(const Component* component) {
    size_t n = _componentCount;
    std::unique_ptr<Component>* data = ComponentData();
    size_t at = size_t(std::find_if(data, data + n, [&](auto& p) { return p.get() == component; }) - data);
    if (at == n)
        return nullptr;
    std::unique_ptr<Component> taken = std::move(data[at]);
    for (size_t i = at; i + 1 < n; ++i)
        data[i] = std::move(data[i + 1]);
    size_t left = n - 1;
    // Going from 5 to 4 cuts the array from 8 slots to 4, while going from 4 to 3 keeps it. With
    // one left, the survivor moves back into _one.
    if (n >= 2 && (left <= 1 || std::bit_ceil(left) < std::bit_ceil(n))) {
        // Shrink to the capacity the new count implies.
        std::unique_ptr<Component>* old = _many;
        if (left <= 1) {
            // Building _one overwrites the array pointer, which from here on survives only in old.
            new (&_one) std::unique_ptr<Component>(left ? std::move(old[0]) : nullptr);
        } else {
            _many = new std::unique_ptr<Component>[std::bit_ceil(left)];
            for (size_t i = 0; i < left; ++i)
                _many[i] = std::move(old[i]);
        }
        delete[] old;
    }
    _componentCount = uint16_t(left);
    return taken;
}

void GameObject::ClearComponents() {
    // In order; a component going may still look at the ones after it.
    std::unique_ptr<Component>* data = ComponentData();
    for (size_t i = 0; i < _componentCount; ++i)
        data[i].reset();
    if (_componentCount > 1) {
        delete[] _many;
        // A count of zero implies a live, empty _one, which the next PushComponent assigns to.
        new (&_one) std::unique_ptr<Component>();
    }
    _componentCount = 0;
}

const std::string& GameObject::GetTag() const {
    return Tags()[_tag];
}

void GameObject::SetTag(std::string_view tag) {
    auto& tags = Tags();
    auto it = std::find(tags.begin(), tags.end(), tag);
    if (it == tags.end()) {
        // The limit of 4096 is what the 12 bits of _tag can index. An object refused here keeps
        // its old tag.
        if (tags.size() >= kMaxTags) {
            Log::Error("GameObject: too many tags; {} is not set on {}", tag, name);
            return;
        }
        // The insertion may move the table, so the iterator it returns replaces the old one.
        it = tags.insert(tags.end(), std::string(tag));
    }
    _tag = uint16_t(it - tags.begin());
}

bool GameObject::CompareTag(std::string_view tag) const {
    return Tags()[_tag] == tag;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    // Only the object's own flag changes here; ActiveInHierarchy is left to the world.
    _activeSelf = active;
    if (World::HasCurrent())
        World::Current().UpdateActive(*this);
}

GameObject* GameObject::Parent() const {
    Transform* p = _transform.Parent();
    return p ? p->GetGameObject() : nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    World::Current().Reparent(*this, parent, worldPositionStays);
}

GameObject* GameObject::Find(std::string_view path) const {
    Transform* t = _transform.Find(path);
    return t ? t->GetGameObject() : nullptr;
}

std::string GameObject::Path() const {
    std::string path = name;
    // Walks up and prepends each name: "B", then "A/B", then "Root/A/B".
    for (GameObject* p = Parent(); p; p = p->Parent())
        path = p->name + "/" + path;
    return path;
}

Component* GameObject::Adopt(std::unique_ptr<Component> component) {
    // Taken before the move below empties the pointer. The component must not be null, as it is
    // dereferenced once stored.
    Component* c = component.get();
    if (!PushComponent(std::move(component))) {
        Log::Error("GameObject: {} has too many components", name);
        return nullptr;
    }
    // Set before the world is told, so that code run from there can already reach the game object.
    c->_gameObject = this;
    if (World::HasCurrent())
        World::Current().OnComponentAdded(*c);
    return c;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent) {
        Log::Error("GameObject: {} is not a component type", type.name);
        return nullptr;
    }
    return Adopt(type.createComponent());
}

void GameObject::RemoveComponent(Component* component) {
    // Null and components of other objects are ignored.
    if (component && component->_gameObject == this)
        World::Current().Destroy(component);
}

void GameObject::SendMessage(std::string_view method, const Value& value) {
    // Collect first: a call may add or remove components.
    std::vector<std::pair<Ref<Component>, const MethodInfo*>> targets;
    for (auto& c : Components()) {
        if (!c->IsAlive())
            continue;
        const TypeInfo* type = TypeRegistry::TypeOf(*c);
        const MethodInfo* m = type ? type->FindMethodFor(method, KindOf(value)) : nullptr;
        if (m && Accepts(m->argument, value))
            targets.emplace_back(c.get(), m);
    }
    for (auto& [ref, m] : targets) {
        // Null when an earlier call has destroyed this component.
        Component* c = ref.Get();
        if (!c)
            continue;
        Value arg = value;
        // Accepts let an int through to a float method, so it is converted here: 3 is passed as
        // 3.0f.
        if (m->argument == ValueKind::Float && KindOf(value) == ValueKind::Int)
            arg = float(std::get<int>(value));
        m->invoke(*c, arg);
    }
}

void GameObject::BroadcastMessage(std::string_view method, const Value& value) {
    // A called method may destroy this object, after which no member may be touched; the Ref
    // tells.
    Ref<GameObject> self(this);
    SendMessage(method, value);
    if (!self)
        return;
    // Collected after this object's own call, so children it added are included. Held as Refs,
    // since a call on one child may destroy another.
    std::vector<Ref<GameObject>> children;
    for (Transform* child : _transform.Children())
        children.emplace_back(child->GetGameObject());
    for (auto& child : children)
        if (child)
            child->BroadcastMessage(method, value);
}

} // namespace engine
