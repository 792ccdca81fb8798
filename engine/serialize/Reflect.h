#pragma once

// How a type describes itself to the loader: its fields (read from content
// and remapped when copied) and its methods (called by name, by editor-bound
// events, button clicks and animation events).
//
//   void Mover::Reflect(TypeBuilder<Mover>& t) {
//       t.Field("speed", &Mover::speed).Method("Jump", &Mover::Jump);
//   }

#include "engine/core/BoundEvent.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/serialize/Asset.h"
#include "engine/serialize/EnumNames.h"
#include "engine/serialize/FieldCodec.h"
#include "engine/serialize/JsonValue.h"
#include "engine/serialize/LoadContext.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

using Json = nlohmann::json;

template <class T>
class TypeBuilder;

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

namespace codec {

void Read(bool& out, const JsonValue& j, LoadContext& ctx);
void Read(int& out, const JsonValue& j, LoadContext& ctx);
void Read(float& out, const JsonValue& j, LoadContext& ctx);
void Read(double& out, const JsonValue& j, LoadContext& ctx);
void Read(std::string& out, const JsonValue& j, LoadContext& ctx);
void Read(glm::vec2& out, const JsonValue& j, LoadContext& ctx);
void Read(glm::vec3& out, const JsonValue& j, LoadContext& ctx);
void Read(glm::vec4& out, const JsonValue& j, LoadContext& ctx);
void Read(glm::quat& out, const JsonValue& j, LoadContext& ctx);
void Read(Color& out, const JsonValue& j, LoadContext& ctx);
void Read(Ref<GameObject>& out, const JsonValue& j, LoadContext& ctx);
void Read(Prefab& out, const JsonValue& j, LoadContext& ctx);
void Read(BoundEvent& out, const JsonValue& j, LoadContext& ctx);
// Bindings of an event that gives a value of kind `given` when invoked: one
// whose method takes such a value (by its first overload) may leave out its
// argument, which then stays empty.
void Read(BoundEvent& out, const JsonValue& j, LoadContext& ctx, ValueKind given);
void ReadEnum(int& out, std::type_index type, const JsonValue& j, LoadContext& ctx);
// Resolves a path of this file to an object once every object exists, for
// the reference at `target`; null reads as no object at once.
void ReadObjectPath(const JsonValue& j, LoadContext& ctx, void* target, LoadContext::ObjectSetter set);
std::shared_ptr<void> LoadData(const std::string& path, std::type_index type, LoadContext& ctx);

// An asset reference's path; false for null. Fails on anything but a string.
bool ReadAssetPath(std::string& path, const JsonValue& j, LoadContext& ctx);
// The length of an array; fails on anything else.
size_t ArrayLength(const JsonValue& j, LoadContext& ctx);

template <class E>
requires std::is_enum_v<E>
void Read(E& out, const JsonValue& j, LoadContext& ctx) {
    int v = int(out);
    ReadEnum(v, typeid(E), j, ctx);
    out = E(v);
}

template <class T>
requires std::is_base_of_v<Component, T>
void Read(Ref<T>& out, const JsonValue& j, LoadContext& ctx) {
    ReadObjectPath(j, ctx, &out, [](void* target, GameObject* go, LoadContext& ctx, std::string_view path) {
        T* c = go ? go->GetComponent<T>() : nullptr;
        if (go && !c)
            ctx.Fail("'" + std::string(path) + "' has no component of the referenced type");
        *static_cast<Ref<T>*>(target) = c;
    });
}

template <class T>
void Read(AssetRef<T>& out, const JsonValue& j, LoadContext& ctx) {
    if (!ReadAssetPath(out.path, j, ctx)) {
        out = {};
        return;
    }
    out.asset = std::static_pointer_cast<T>(LoadData(out.path, typeid(T), ctx));
}

template <class T>
void Read(std::vector<T>& out, const JsonValue& j, LoadContext& ctx);

template <Reflectable T>
void Read(T& out, const JsonValue& j, LoadContext& ctx);

template <class T>
void Read(std::vector<T>& out, const JsonValue& j, LoadContext& ctx) {
    size_t n = ArrayLength(j, ctx);
    // Elements are read in place so that deferred references can point at them.
    out.clear();
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        LoadContext::Scope s(ctx, size_t(i));
        Read(out[i], j[i], ctx);
    }
}

// Whether a field type can hold references that a copy must remap.
template <class T>
struct HoldsRefs : std::bool_constant<Reflectable<T>> {};
template <class T>
struct HoldsRefs<Ref<T>> : std::true_type {};
template <class T>
struct HoldsRefs<std::vector<T>> : HoldsRefs<T> {};
template <>
struct HoldsRefs<BoundEvent> : std::true_type {};

void Remap(BoundEvent& e, const RefRemap& map);
template <Reflectable T>
void Remap(T& record, const RefRemap& map);

template <class T>
void Remap(Ref<T>& r, const RefRemap& map) {
    auto it = map.find(RemapKey(r.GetHandle()));
    if (it != map.end())
        r = Ref<T>(dynamic_cast<T*>(it->second));
}

template <class T>
void Remap(std::vector<T>& v, const RefRemap& map) {
    for (T& e : v)
        Remap(e, map);
}

} // namespace codec

// Adds a rename to a type's table, kept oldest first, and raises its version.
void AddRename(TypeInfo& info, FieldRename rename);
// Forgets what an earlier registration of the same type said.
void ResetFields(TypeInfo& info);

// Registers fields and methods of T into its TypeInfo.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}
    TypeInfo& Info() { return _info; }

    // A field of T or of one of its bases.
    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> TypeBuilder& Field(std::string name, F Owner::*member) {
        FieldCodec::Remapper remap;
        if constexpr (codec::HoldsRefs<F>::value)
            remap = [member](void* self, const RefRemap& map) {
                codec::Remap(static_cast<T*>(self)->*member, map);
            };
        _info.fields.push_back(MakeField(
            std::move(name),
            [member](void* self, const JsonValue& j, LoadContext& ctx) {
                codec::Read(static_cast<T*>(self)->*member, j, ctx);
            },
            std::move(remap)));
        return *this;
    }

    // Raises the version of T's data: content that names an older version
    // (or none, which is version 1) is read through the renames since.
    TypeBuilder& Version(int version) {
        _info.version = std::max(_info.version, version);
        return *this;
    }
    // Version `version` renamed field `from` to `to`; older data keeps loading.
    TypeBuilder& Renamed(std::string from, std::string to, int version) {
        AddRename(_info, {std::move(from), std::move(to), version});
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*m)()) {
        return Add(std::move(name), ValueKind::None, [m](T& t, const Value&) { (t.*m)(); });
    }
    TypeBuilder& Method(std::string name, void (T::*m)(bool)) {
        return Add(std::move(name), ValueKind::Bool,
                   [m](T& t, const Value& v) { (t.*m)(std::get<bool>(v)); });
    }
    TypeBuilder& Method(std::string name, void (T::*m)(int)) {
        return Add(std::move(name), ValueKind::Int, [m](T& t, const Value& v) { (t.*m)(std::get<int>(v)); });
    }
    TypeBuilder& Method(std::string name, void (T::*m)(float)) {
        return Add(std::move(name), ValueKind::Float,
                   [m](T& t, const Value& v) { (t.*m)(std::get<float>(v)); });
    }
    TypeBuilder& Method(std::string name, void (T::*m)(std::string)) {
        return Add(std::move(name), ValueKind::String,
                   [m](T& t, const Value& v) { (t.*m)(std::get<std::string>(v)); });
    }
    TypeBuilder& Method(std::string name, void (T::*m)(const std::string&)) {
        return Add(std::move(name), ValueKind::String,
                   [m](T& t, const Value& v) { (t.*m)(std::get<std::string>(v)); });
    }
    template <class O>
    requires std::is_base_of_v<Object, O> TypeBuilder& Method(std::string name, void (T::*m)(O*)) {
        return Add(std::move(name), ValueKind::Object, [m](T& t, const Value& v) {
            Object* o = std::get<Ref<Object>>(v).Get();
            O* arg = dynamic_cast<O*>(o);
            if constexpr (std::is_base_of_v<Component, O>)
                if (!arg)
                    if (auto* go = dynamic_cast<GameObject*>(o))
                        arg = go->GetComponent<O>();
            (t.*m)(arg);
        });
    }

private:
    TypeBuilder& Add(std::string name, ValueKind kind, std::function<void(T&, const Value&)> call) {
        _info.methods.push_back(
            {std::move(name), kind, [call = std::move(call)](Object& self, const Value& v) {
                 if (T* t = dynamic_cast<T*>(&self))
                     call(*t, v);
             }});
        return *this;
    }
    TypeInfo& _info;
};

// "engine::AnimatorController::State" rather than the compiler's mangled name.
std::string ReadableTypeName(const std::type_info& type);

// The field table of a record type (a nested struct with its own Reflect).
template <Reflectable T>
const TypeInfo& RecordType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        static TypeInfo made;
        made.name = ReadableTypeName(typeid(T));
        made.type = typeid(T);
        TypeBuilder<T> b(made);
        T::Reflect(b);
        return made;
    }();
    return info;
}

namespace codec {

void ReadFields(const TypeInfo& type, void* self, const JsonValue& j, LoadContext& ctx,
                std::initializer_list<std::string_view> reserved = {});

// The version of `type` that wrote an object of fields: its "version", else 1.
int DataVersion(const TypeInfo& type, const JsonValue& j, LoadContext& ctx);
// The field that `key` of data of that version names, after the renames
// since, and the type (of the chain of bases) that holds it; fails when the
// field is unknown, or when the data writes both a field's old and new names.
struct FieldOf {
    const FieldInfo* field;
    const TypeInfo* owner;
};
FieldOf FindDataField(const TypeInfo& type, std::string_view key, int version, const JsonValue& j,
                      LoadContext& ctx);

template <Reflectable T>
void Read(T& out, const JsonValue& j, LoadContext& ctx) {
    ReadFields(RecordType<T>(), &out, j, ctx);
}

template <Reflectable T>
void Remap(T& record, const RefRemap& map) {
    for (auto& f : RecordType<T>().fields)
        if (f->codec->remap)
            f->codec->remap(&record, map);
}

} // namespace codec

// Registers a component type with its base; its fields and methods come from
// T::Reflect, in T's own source file.
template <class T, class Base>
TypeInfo& RegisterComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<Base, T>);
    TypeInfo& info = TypeRegistry::Add(std::move(name), typeid(T));
    info.isComponent = true;
    info.base = std::is_same_v<Base, Component> || std::is_same_v<Base, Behaviour>
                    ? nullptr
                    : TypeRegistry::Find<Base>();
    info.createComponent = []() -> std::unique_ptr<Component> {
        auto c = std::make_unique<T>();
        if constexpr (std::is_base_of_v<Behaviour, T>)
            c->SetCallMask(CallMaskOf<T>());
        return c;
    };
    if constexpr (std::is_copy_constructible_v<T>)
        info.cloneComponent = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    info.fieldsOf = [](Component* c) -> void* { return static_cast<T*>(c); };
    ResetFields(info);
    info.methods.clear();
    TypeBuilder<T> b(info);
    if constexpr (Reflectable<T>)
        T::Reflect(b);
    return info;
}

// Registers a data asset type (a catalogue and the like), read like a record.
template <Reflectable T>
TypeInfo& RegisterData(std::string name) {
    TypeInfo& info = TypeRegistry::Add(std::move(name), typeid(T));
    info.createData = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    ResetFields(info);
    TypeBuilder<T> b(info);
    T::Reflect(b);
    return info;
}

} // namespace engine
