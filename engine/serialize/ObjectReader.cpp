#include "engine/serialize/ObjectReader.h"

#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Resources.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr std::array kObjectKeys = {"name",  "tag",        "layer",    "active", "position", "rotation",
                                    "scale", "components", "children", "prefab", "overrides"};

bool IsObjectKey(const std::string& key) {
    return std::find(kObjectKeys.begin(), kObjectKeys.end(), key) != kObjectKeys.end();
}

} // namespace

void ObjectReader::ReadObjects(const Json& objects, LoadContext& ctx) {
    if (!objects.is_array())
        ctx.Fail("\"objects\" must be an array");
    for (size_t i = 0; i < objects.size(); ++i) {
        LoadContext::Scope s(ctx, "objects[" + std::to_string(i) + "]");
        ctx.roots.push_back(ReadObject(objects[i], nullptr, ctx));
    }
}

GameObject* ObjectReader::ReadObject(const Json& j, GameObject* parent, LoadContext& ctx) {
    if (!j.is_object())
        ctx.Fail("an object must be a JSON object");
    for (auto& [key, value] : j.items())
        if (!IsObjectKey(key))
            ctx.Fail("unknown object key '" + key + "'");
    World& world = World::Current();
    GameObject* go = nullptr;
    if (j.contains("prefab")) {
        LoadContext::Scope s(ctx, "prefab");
        Prefab prefab;
        codec::Read(prefab, j["prefab"], ctx);
        go = InstantiateTemplate(*prefab.Get(), parent);
        go->name = prefab.Get()->name;
    } else {
        std::string name = "GameObject";
        if (j.contains("name")) {
            LoadContext::Scope s(ctx, "name");
            codec::Read(name, j["name"], ctx);
        }
        go = parent ? world.CreateGameObject(name, parent) : world.CreateTemplate(name);
    }
    ReadCommon(*go, j, ctx);
    if (j.contains("components")) {
        LoadContext::Scope s(ctx, "components");
        ReadComponents(*go, j["components"], ctx, j.contains("prefab"));
    }
    if (j.contains("overrides")) {
        LoadContext::Scope s(ctx, "overrides");
        if (!j.contains("prefab"))
            ctx.Fail("\"overrides\" apply to a placed prefab");
        const Json& o = j["overrides"];
        if (!o.is_object())
            ctx.Fail("\"overrides\" must map child paths to changes");
        for (auto& [path, changes] : o.items()) {
            LoadContext::Scope sp(ctx, path);
            GameObject* target = go->Find(path);
            if (!target)
                ctx.Fail("the prefab has no child '" + path + "'");
            if (!changes.is_object())
                ctx.Fail("an override must be an object");
            for (auto& [key, value] : changes.items())
                if (key == "children" || key == "prefab" || key == "overrides" || !IsObjectKey(key))
                    ctx.Fail("'" + key + "' cannot be overridden");
            ReadCommon(*target, changes, ctx);
            if (changes.contains("components")) {
                LoadContext::Scope sc(ctx, "components");
                ReadComponents(*target, changes["components"], ctx, true);
            }
        }
    }
    if (j.contains("children")) {
        LoadContext::Scope s(ctx, "children");
        const Json& children = j["children"];
        if (!children.is_array())
            ctx.Fail("\"children\" must be an array");
        for (size_t i = 0; i < children.size(); ++i) {
            LoadContext::Scope sc(ctx, "[" + std::to_string(i) + "]");
            ReadObject(children[i], go, ctx);
        }
    }
    return go;
}

void ObjectReader::ReadCommon(GameObject& go, const Json& j, LoadContext& ctx) {
    auto field = [&](const char* key, auto& out) {
        if (j.contains(key)) {
            LoadContext::Scope s(ctx, key);
            codec::Read(out, j[key], ctx);
        }
    };
    std::string name = go.name;
    field("name", name);
    go.name = name;
    if (j.contains("tag")) {
        std::string tag;
        field("tag", tag);
        go.SetTag(tag);
    }
    field("layer", go.layer);
    if (go.layer < 0 || go.layer > 31) {
        LoadContext::Scope s(ctx, "layer");
        ctx.Fail("layers are 0 to 31");
    }
    if (j.contains("active")) {
        bool active = true;
        field("active", active);
        go.SetActive(active);
    }
    Transform& t = go.GetTransform();
    glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
    glm::quat r = t.LocalRotation();
    field("position", p);
    field("rotation", r);
    field("scale", s);
    t.SetLocalPosition(p);
    t.SetLocalRotation(r);
    t.SetLocalScale(s);
}

void ObjectReader::ReadComponents(GameObject& go, const Json& list, LoadContext& ctx,
                                  bool mergeWithExisting) {
    if (!list.is_array())
        ctx.Fail("\"components\" must be an array");
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
        const Json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            ctx.Fail("a component needs a \"type\"");
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent)
            ctx.Fail("unknown component type '" + typeName + "'");
        Component* component = nullptr;
        if (mergeWithExisting)
            for (auto& existing : go.Components())
                if (TypeRegistry::TypeOf(*existing) == type) {
                    component = existing.get();
                    break;
                }
        if (!component)
            component = go.AddComponent(*type);
        ReadComponentFields(*component, *type, c, ctx);
    }
}

void ObjectReader::ReadComponentFields(Component& component, const TypeInfo& type, const Json& j,
                                       LoadContext& ctx) {
    for (auto& [key, value] : j.items()) {
        if (key == "type")
            continue;
        LoadContext::Scope s(ctx, key);
        if (key == "enabled") {
            auto* b = dynamic_cast<Behaviour*>(&component);
            if (!b)
                ctx.Fail(type.name + " cannot be disabled");
            bool enabled = true;
            codec::Read(enabled, value, ctx);
            b->SetEnabled(enabled);
            continue;
        }
        const FieldInfo* field = nullptr;
        const TypeInfo* owner = nullptr;
        for (const TypeInfo* t = &type; t && !field; t = t->base)
            for (auto& f : t->fields)
                if (f->name == key) {
                    field = f.get();
                    owner = t;
                    break;
                }
        if (!field)
            ctx.Fail("unknown field '" + key + "' of " + type.name);
        field->read(owner->fieldsOf(&component), value, ctx);
    }
}

} // namespace engine
