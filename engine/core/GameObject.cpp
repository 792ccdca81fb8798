#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// Tags are few and compared often: each object keeps an index into this table.
std::vector<std::string>& Tags() {
    static std::vector<std::string> tags{"Untagged"};
    return tags;
}

// Whether a method taking `want` accepts `have` (an int passes as a float).
bool Accepts(ValueKind want, const Value& have) {
    ValueKind k = KindOf(have);
    return want == ValueKind::None || want == k || (want == ValueKind::Float && k == ValueKind::Int);
}

} // namespace

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return World::Current().CreateGameObject(std::move(name), parent);
}

GameObject::~GameObject() {
    // Children are owned; they were notified with this object.
    auto children = _transform.Children();
    for (Transform* child : children)
        delete child->GetGameObject();
    _components.clear();
}

const std::string& GameObject::GetTag() const {
    return Tags()[_tag];
}

void GameObject::SetTag(std::string_view tag) {
    auto& tags = Tags();
    auto it = std::find(tags.begin(), tags.end(), tag);
    if (it == tags.end())
        it = tags.insert(tags.end(), std::string(tag));
    _tag = uint16_t(it - tags.begin());
}

bool GameObject::CompareTag(std::string_view tag) const {
    return Tags()[_tag] == tag;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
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
    for (GameObject* p = Parent(); p; p = p->Parent())
        path = p->name + "/" + path;
    return path;
}

Component* GameObject::Adopt(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    if (World::HasCurrent())
        World::Current().OnComponentAdded(*c);
    return c;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent) {
        Log::Error("{} is not a component type", type.name);
        return nullptr;
    }
    return Adopt(type.createComponent());
}

void GameObject::RemoveComponent(Component* component) {
    if (component && component->_gameObject == this)
        World::Current().Destroy(component);
}

void GameObject::SendMessage(std::string_view method, const Value& value) {
    // Collect first: a call may add or remove components.
    std::vector<std::pair<Ref<Component>, const MethodInfo*>> targets;
    for (auto& c : _components) {
        if (!c->IsAlive())
            continue;
        const TypeInfo* type = TypeRegistry::TypeOf(*c);
        const MethodInfo* m = type ? type->FindMethodFor(method, KindOf(value)) : nullptr;
        if (m && Accepts(m->argument, value))
            targets.emplace_back(c.get(), m);
    }
    for (auto& [ref, m] : targets) {
        Component* c = ref.Get();
        if (!c)
            continue;
        Value arg = value;
        if (m->argument == ValueKind::Float && KindOf(value) == ValueKind::Int)
            arg = float(std::get<int>(value));
        m->invoke(*c, arg);
    }
}

void GameObject::BroadcastMessage(std::string_view method, const Value& value) {
    Ref<GameObject> self(this);
    SendMessage(method, value);
    if (!self)
        return;
    std::vector<Ref<GameObject>> children;
    for (Transform* child : _transform.Children())
        children.emplace_back(child->GetGameObject());
    for (auto& child : children)
        if (child)
            child->BroadcastMessage(method, value);
}

} // namespace engine
