/*
 * Builds trees of game objects from the JSON of a content file. ReadObject makes an object, new or
 * from a prefab, then applies its common fields, components, overrides and children in that order;
 * ReadChildren calls it again for each child. Every step enters a Scope on the shared LoadContext,
 * so a failure deep inside names its place, such as objects[2].components[0].speed. A fault throws
 * and leaves the rest unread.
 */
#include "engine/serialize/ObjectReader.h"

#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Resources.h"

#include <array>
#include <fmt/format.h>

namespace engine {

// The keys an object may have, found in one pass over it.
struct ObjectReader::Keys {
    // The order must match kNames, since the index of a name there is used as its Key; Count sizes
    // both arrays.
    enum Key {
        Name,
        Tag,
        Layer,
        Active,
        Position,
        Rotation,
        Scale,
        Components,
        Children,
        Prefab,
        Overrides,
        Count
    };
    static constexpr std::array<std::string_view, Count> kNames = {
        "name",  "tag",        "layer",    "active", "position", "rotation",
        "scale", "components", "children", "prefab", "overrides"};

    // Null for a key the object lacks. The pointers lead into the document, so a Keys must not
    // outlive it.
    std::array<const JsonValue*, Count> value{};

    // Fails on a key an object cannot have.
    Keys(const JsonValue& j, LoadContext& ctx) {
        for (const JsonValue& v : j) {
            size_t k = 0;
            while (k < Count && kNames[k] != v.Key())
                ++k;
            if (k == Count)
                ctx.Fail("unknown object key '" + std::string(v.Key()) + "'");
            value[k] = &v;
        }
    }
    const JsonValue* operator[](Key k) const { return value[k]; }
};

void ObjectReader::ReadObjects(const JsonValue& objects, LoadContext& ctx) {
    if (!objects.IsArray())
        ctx.Fail("\"objects\" must be an array");
    LoadContext::Scope s(ctx, "objects");
    ctx.roots.reserve(ctx.roots.size() + objects.Size());
    for (size_t i = 0; i < objects.Size(); ++i) {
        LoadContext::Scope si(ctx, i);
        // A root joins ctx.roots only after its whole subtree is read, so a path to it cannot be
        // resolved before then; such references have to be deferred.
        ctx.roots.push_back(ReadObject(objects[i], nullptr, ctx));
    }
}

GameObject* ObjectReader::ReadObject(const JsonValue& j, GameObject* parent, LoadContext& ctx) {
    if (!j.IsObject())
        ctx.Fail("an object must be a JSON object");
    Keys keys(j, ctx);
    World& world = World::Current();
    GameObject* go = nullptr;
    if (const JsonValue* prefabPath = keys[Keys::Prefab]) {
        LoadContext::Scope s(ctx, "prefab");
        engine::Prefab prefab;
        codec::Read(prefab, *prefabPath, ctx);
        go = InstantiateTemplate(*prefab.Get(), parent);
        // The instance starts with the prefab's own name. ReadCommon is then told the object is
        // not yet named, so a "name" in the entry replaces it.
        go->name = prefab.Get()->name;
    } else {
        std::string name = "GameObject";
        if (const JsonValue* n = keys[Keys::Name]) {
            LoadContext::Scope s(ctx, "name");
            codec::Read(name, *n, ctx);
        }
        // Only an object without a parent is made as a template; a child is made under its parent.
        // Its name is given here, so ReadCommon skips "name" for it.
        go = parent ? world.CreateGameObject(name, parent) : world.CreateTemplate(name);
    }
    ReadCommon(*go, keys, ctx, !keys[Keys::Prefab]);
    if (const JsonValue* list = keys[Keys::Components]) {
        LoadContext::Scope s(ctx, "components");
        ReadComponents(*go, *list, ctx, keys[Keys::Prefab] != nullptr);
    }
    // Overrides run before this entry's own "children" are added, so their paths are looked up
    // among what the prefab brought, not among those additions.
    if (const JsonValue* overrides = keys[Keys::Overrides]) {
        LoadContext::Scope s(ctx, "overrides");
        if (!keys[Keys::Prefab])
            ctx.Fail("\"overrides\" apply to a placed prefab");
        ReadOverrides(*go, *overrides, ctx);
    }
    if (const JsonValue* children = keys[Keys::Children]) {
        LoadContext::Scope s(ctx, "children");
        ReadChildren(*go, *children, ctx);
    }
    return go;
}

void ObjectReader::ReadOverrides(GameObject& root, const JsonValue& overrides, LoadContext& ctx) {
    if (!overrides.IsObject())
        ctx.Fail("\"overrides\" must map child paths to changes");
    // Members come in key order whatever the file's, so "Hinge" is applied before "Hinge/Knob".
    for (const JsonValue& changes : overrides) {
        std::string_view path = changes.Key();
        LoadContext::Scope sp(ctx, path);
        GameObject* target = root.Find(path);
        if (!target)
            ctx.Fail("the prefab has no child '" + std::string(path) + "'");
        if (!changes.IsObject())
            ctx.Fail("an override must be an object");
        Keys keys(changes, ctx);
        // The target already exists as part of the placed prefab, so it can be changed but not
        // swapped for another prefab or given nested overrides; a deeper child is reached by a
        // longer path instead.
        for (Keys::Key k : {Keys::Prefab, Keys::Overrides})
            if (keys[k])
                ctx.Fail(fmt::format("'{}' cannot be overridden", Keys::kNames[k]));
        ReadCommon(*target, keys, ctx, false);
        if (const JsonValue* list = keys[Keys::Components]) {
            LoadContext::Scope sc(ctx, "components");
            // Merging lets an entry change a component the child already has; a type it lacks is
            // added.
            ReadComponents(*target, *list, ctx, true);
        }
        if (const JsonValue* children = keys[Keys::Children]) {
            LoadContext::Scope sc(ctx, "children");
            ReadChildren(*target, *children, ctx);
        }
    }
}

void ObjectReader::ReadChildren(GameObject& parent, const JsonValue& list, LoadContext& ctx) {
    if (!list.IsArray())
        ctx.Fail("\"children\" must be an array");
    for (size_t i = 0; i < list.Size(); ++i) {
        LoadContext::Scope sc(ctx, i);
        ReadObject(list[i], &parent, ctx);
    }
}

// Applies the fields that new objects, placed prefabs and overrides share. A key that is absent
// leaves the object's value as it is, which lets an override list only what it changes.
void ObjectReader::ReadCommon(GameObject& go, const Keys& keys, LoadContext& ctx, bool named) {
    // Reads one key into `out` with the key entered as the place, and does nothing when the key is
    // absent.
    auto field = [&](Keys::Key key, auto& out) {
        if (const JsonValue* v = keys[key]) {
            LoadContext::Scope s(ctx, Keys::kNames[key]);
            codec::Read(out, *v, ctx);
        }
    };
    if (keys[Keys::Name] && !named) {
        std::string name;
        field(Keys::Name, name);
        go.name = std::move(name);
    }
    if (keys[Keys::Tag]) {
        std::string tag;
        field(Keys::Tag, tag);
        go.SetTag(tag);
    }
    field(Keys::Layer, go.layer);
    // The codec takes the number as it is, so the range is checked here. The Scope inside `field`
    // has ended by now and is entered again for the message.
    if (!GameObject::IsLayer(go.layer)) {
        LoadContext::Scope s(ctx, "layer");
        ctx.Fail(fmt::format("layers are 0 to {}", GameObject::LayerCount - 1));
    }
    if (keys[Keys::Active]) {
        bool active = true;
        field(Keys::Active, active);
        go.SetActive(active);
    }
    Transform& t = go.GetTransform();
    // The transform is changed through setters, so each part is read into a local that starts at
    // the current value and is then set.
    if (keys[Keys::Position]) {
        glm::vec3 p = t.LocalPosition();
        field(Keys::Position, p);
        t.SetLocalPosition(p);
    }
    if (keys[Keys::Rotation]) {
        glm::quat r = t.LocalRotation();
        field(Keys::Rotation, r);
        t.SetLocalRotation(r);
    }
    if (keys[Keys::Scale]) {
        glm::vec3 s = t.LocalScale();
        field(Keys::Scale, s);
        t.SetLocalScale(s);
    }
}

void ObjectReader::ReadComponents(GameObject& go, const JsonValue& list, LoadContext& ctx,
                                  bool mergeWithExisting) {
    if (!list.IsArray())
        ctx.Fail("\"components\" must be an array");
    for (size_t i = 0; i < list.Size(); ++i) {
        LoadContext::Scope s(ctx, i);
        const JsonValue& c = list[i];
        // Find gives null for a non-object too, so an entry that is a bare number or string fails
        // here as well.
        const JsonValue* type = c.Find("type");
        if (!type || !type->IsString())
            ctx.Fail("a component needs a \"type\"");
        std::string_view typeName = type->String();
        const TypeInfo* info = TypeRegistry::Find(typeName);
        if (!info || !info->isComponent)
            ctx.Fail("unknown component type '" + std::string(typeName) + "'");
        Component* component = nullptr;
        // The first component of exactly this type takes the fields, so two "Mover" entries in a
        // merged list both change the same Mover. Without merging, each entry adds a component of
        // its own.
        if (mergeWithExisting)
            for (auto& existing : go.Components())
                if (TypeRegistry::TypeOf(*existing) == info) {
                    component = existing.get();
                    break;
                }
        if (!component)
            component = go.AddComponent(*info);
        ReadComponentFields(*component, *info, c, ctx);
    }
}

void ObjectReader::ReadComponentFields(Component& component, const TypeInfo& type, const JsonValue& j,
                                       LoadContext& ctx) {
    // The version is needed before any field, because each key is looked up by it.
    int version = codec::DataVersion(type, j, ctx);
    for (const JsonValue& value : j) {
        std::string_view key = value.Key();
        if (key == "type" || key == "version")
            continue;
        LoadContext::Scope s(ctx, key);
        // "enabled" is no data field of the type: it goes through SetEnabled, which only a
        // Behaviour has, and any other component refuses the key.
        if (key == "enabled") {
            auto* b = dynamic_cast<Behaviour*>(&component);
            if (!b)
                ctx.Fail(type.name + " cannot be disabled");
            bool enabled = true;
            codec::Read(enabled, value, ctx);
            b->SetEnabled(enabled);
            continue;
        }
        codec::FieldOf found = codec::FindDataField(type, key, version, j, ctx);
        // The lookup returns the field's owner along with the field, and the address to read into
        // must come from that owner's fieldsOf, not from `type`.
        found.field->codec->read(found.owner->fieldsOf(&component), value, ctx);
    }
}

} // namespace engine
