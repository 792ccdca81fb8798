/*
 * Copies an object tree in two passes: CloneTree builds the copy as a template and records old
 * handles against new objects, then InstantiateTemplate remaps the fields that hold references.
 * Both Instantiate overloads rename that root and pass it to World::Materialize, so references are
 * settled before the copy goes live.
 */
#include "engine/serialize/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/serialize/FieldCodec.h"

namespace engine {
namespace {

GameObject* CloneTree(const GameObject& src, GameObject* parent, RefRemap& map,
                      std::vector<std::pair<Component*, const TypeInfo*>>& cloned) {
    World& world = World::Current();
    GameObject* go = parent ? world.CreateGameObject(src.name, parent) : world.CreateTemplate(src.name);
    go->SetTag(src.GetTag());
    go->layer = src.layer;
    go->SetActive(src.ActiveSelf());
    const Transform& st = src.GetTransform();
    Transform& t = go->GetTransform();
    t.SetLocalPosition(st.LocalPosition());
    t.SetLocalRotation(st.LocalRotation());
    t.SetLocalScale(st.LocalScale());
    // The key holds the index in the high 32 bits and the generation in the low: index 5,
    // generation 2 gives 0x0000000500000002.
    map[RemapKey(src.GetHandle())] = go;
    map[RemapKey(st.GetHandle())] = &t;
    for (auto& c : src.Components()) {
        if (!c->IsAlive())
            continue;
        const TypeInfo* type = TypeRegistry::TypeOf(*c);
        if (!type || !type->cloneComponent) {
            Log::Error("Instantiate: cannot copy a component of {}: its type is not registered as copyable",
                       src.name);
            // A component skipped here gets no map entry, so the remappers find no copy for
            // references to it.
            continue;
        }
        std::unique_ptr<Component> copy = type->cloneComponent(*c);
        Component* added = go->AddComponent(std::move(copy));
        map[RemapKey(c->GetHandle())] = added;
        cloned.emplace_back(added, type);
    }
    for (Transform* child : st.Children())
        if (child->GetGameObject()->IsAlive())
            CloneTree(*child->GetGameObject(), go, map, cloned);
    return go;
}

} // namespace

GameObject* InstantiateTemplate(const GameObject& original, GameObject* templateParent) {
    RefRemap map;
    std::vector<std::pair<Component*, const TypeInfo*>> cloned;
    GameObject* root = CloneTree(original, templateParent, map, cloned);
    // Remapping waits for the whole tree, since a component on the root may refer to a child
    // cloned after it. Walking the base chain reaches inherited fields, each type's fieldsOf
    // giving the pointer its own codecs expect.
    for (auto& [component, type] : cloned)
        for (const TypeInfo* t = type; t; t = t->base)
            for (auto& f : t->fields)
                if (f->codec->remap)
                    f->codec->remap(t->fieldsOf(component), map);
    return root;
}

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the original is missing");
        return nullptr;
    }
    GameObject* root = InstantiateTemplate(*original, nullptr);
    root->name = original->name + "(Clone)";
    World::Current().Materialize(root, parent);
    return root;
}

GameObject* Instantiate(const GameObject* original, glm::vec3 position, glm::quat rotation,
                        GameObject* parent) {
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the original is missing");
        return nullptr;
    }
    GameObject* root = InstantiateTemplate(*original, nullptr);
    root->name = original->name + "(Clone)";
    // Position and rotation are world values; set them before anything wakes.
    World& world = World::Current();
    world.BeginBatch();
    // The parent is attached first, because a world position can only be turned into a local one
    // once the parent is known.
    world.Materialize(root, parent);
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetRotation(rotation);
    world.EndBatch();
    return root;
}

} // namespace engine
