/*
 * Turns parsed JSON values into typed C++ fields and reports content mistakes through the load
 * context. ReadFields is the usual entry: it settles the data's version, maps each key to a field
 * through the type's renames, and calls that field's codec, which reaches the Read overload for
 * the member's type; nested records come back to ReadFields. Scopes entered on the way down give a
 * failure its place in the document. Paths to objects are only queued here with the address of the
 * reference to fill, so that address must stay valid until the context resolves its deferred work.
 */
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp> // a number in a message

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <limits>
#include <memory>

namespace engine {

// Keeps the table sorted by version, which FindDataField needs to follow a chain of renames in one
// pass. upper_bound inserts after equal versions, so renames of one version stay in the order they
// were registered: adding a 2 to versions 2, 3, 3 puts it at index 1, adding a 3 puts it last.
void AddRename(TypeInfo& info, FieldRename rename) {
    info.version = std::max(info.version, rename.version);
    auto later = std::upper_bound(info.renames.begin(), info.renames.end(), rename.version,
                                  [](int v, const FieldRename& r) { return v < r.version; });
    info.renames.insert(later, std::move(rename));
}

void ResetFields(TypeInfo& info) {
    info.fields.clear();
    // The version has to be set back by hand, because AddRename and TypeBuilder::Version can only
    // raise it. Methods are not touched here; RegisterComponent clears those itself.
    info.version = 1;
    info.renames.clear();
}

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a buffer made with malloc, hence std::free as the deleter. When it
    // fails, the mangled name is used, so a caller gets some text either way.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace codec {
namespace {

// The article is part of the text, so that Expected can join it into "expected a bool, found an
// array". The default case takes in every numeric kind.
std::string TypeName(const JsonValue& j) {
    switch (j.GetType()) {
    case JsonValue::Type::Null:
        return "null";
    case JsonValue::Type::Bool:
        return "a bool";
    case JsonValue::Type::String:
        return "a string";
    case JsonValue::Type::Array:
        return "an array";
    case JsonValue::Type::Object:
        return "an object";
    default:
        return "a number";
    }
}

// Marked noreturn, so readers can test a value's kind, call this, and go on below without an else.
[[noreturn]] void Expected(const char* what, const JsonValue& j, LoadContext& ctx) {
    ctx.Fail(std::string("expected ") + what + ", found " + TypeName(j));
}

// A float field takes finite numbers only: 1e39 would read as infinity.
bool FitsFloat(double v) {
    // The comparison is made in double, before narrowing, since converting a double beyond float's
    // range is undefined. NaN is refused by isfinite.
    return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max());
}

// The caller must already have checked that the value is a number.
float FiniteFloat(const JsonValue& j, LoadContext& ctx) {
    double v = j.Number();
    if (!FitsFloat(v))
        ctx.Fail("number out of range: " + j.ToJson().dump());
    return float(v);
}

template <int N, class V>
void ReadFloats(V& out, const JsonValue& j, LoadContext& ctx, const char* what) {
    // The length must match exactly: a vec2 field refuses [1, 2, 3]. Components are written as
    // they are read, so a failure at a later one leaves the earlier ones changed.
    if (!j.IsArray() || j.Size() != N)
        Expected(what, j, ctx);
    for (int i = 0; i < N; ++i) {
        const JsonValue& v = j[size_t(i)];
        if (!v.IsNumber())
            Expected(what, j, ctx);
        if (!FitsFloat(v.Number())) {
            // FiniteFloat is called for its failure: the value has just failed the same test, so
            // this call does not return. Entering the scope only here puts the element's index in
            // the message without the cost for good numbers.
            LoadContext::Scope s(ctx, size_t(i));
            FiniteFloat(v, ctx);
        }
        out[i] = float(v.Number());
    }
}

} // namespace

// On null the path is left as it was; it is the caller that clears the whole reference.
bool ReadAssetPath(std::string& path, const JsonValue& j, LoadContext& ctx) {
    if (j.IsNull())
        return false;
    if (!j.IsString())
        ctx.Fail("expected an asset path");
    path = j.String();
    return true;
}

size_t ArrayLength(const JsonValue& j, LoadContext& ctx) {
    if (!j.IsArray())
        ctx.Fail("expected an array");
    return j.Size();
}

void Read(bool& out, const JsonValue& j, LoadContext& ctx) {
    if (!j.IsBool())
        Expected("a bool", j, ctx);
    out = j.Bool();
}

void Read(int& out, const JsonValue& j, LoadContext& ctx) {
    if (!j.IsInteger())
        Expected("an integer", j, ctx);
    // An unsigned number is beyond int64.
    bool tooBig = j.GetType() == JsonValue::Type::Unsigned;
    // Integer() is asked only for values that fit int64; the range test then narrows to 32 bits,
    // so 2147483648 is refused and 2147483647 passes.
    int64_t v = tooBig ? 0 : j.Integer();
    if (tooBig || v < INT32_MIN || v > INT32_MAX)
        ctx.Fail("integer out of range");
    out = int(v);
}

void Read(float& out, const JsonValue& j, LoadContext& ctx) {
    if (!j.IsNumber())
        Expected("a number", j, ctx);
    out = FiniteFloat(j, ctx);
}

void Read(double& out, const JsonValue& j, LoadContext& ctx) {
    if (!j.IsNumber())
        Expected("a number", j, ctx);
    out = j.Number();
    // Nothing is narrowed here, so the whole finite range of double is accepted.
    if (!std::isfinite(out))
        ctx.Fail("number out of range");
}

void Read(std::string& out, const JsonValue& j, LoadContext& ctx) {
    if (!j.IsString())
        Expected("a string", j, ctx);
    out = j.String();
}

void Read(glm::vec2& out, const JsonValue& j, LoadContext& ctx) {
    ReadFloats<2>(out, j, ctx, "[x, y]");
}
void Read(glm::vec3& out, const JsonValue& j, LoadContext& ctx) {
    ReadFloats<3>(out, j, ctx, "[x, y, z]");
}
void Read(glm::vec4& out, const JsonValue& j, LoadContext& ctx) {
    ReadFloats<4>(out, j, ctx, "[x, y, z, w]");
}

void Read(glm::quat& out, const JsonValue& j, LoadContext& ctx) {
    // Euler degrees [x, y, z], or a quaternion {"quat": [x, y, z, w]}.
    if (const JsonValue* quat = j.Find("quat")) {
        glm::vec4 q;
        LoadContext::Scope s(ctx, "quat");
        Read(q, *quat, ctx);
        // Content writes w last while glm's constructor takes it first. Normalizing lets content
        // give any length: [0, 0, 0, 2] becomes the identity rotation.
        out = glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
        return;
    }
    glm::vec3 e;
    ReadFloats<3>(e, j, ctx, "Euler angles [x, y, z] or {\"quat\": [x, y, z, w]}");
    out = Transform::FromEuler(e);
}

void Read(Color& out, const JsonValue& j, LoadContext& ctx) {
    // [r, g, b], [r, g, b, a], or "#rrggbb" / "#rrggbbaa".
    if (j.IsString()) {
        std::string s(j.String());
        // All characters after '#' are proven to be hex digits here, so the stoi below can neither
        // throw nor stop early.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        // Takes the two digits at an offset to 0..1: "#ff8000" gives 255/255 = 1, 128/255 = about
        // 0.502 and 0, with alpha 1 because there is no fourth pair.
        auto byte = [&](size_t at) { return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    if (!j.IsArray() || (j.Size() != 3 && j.Size() != 4))
        Expected("a colour [r, g, b(, a)]", j, ctx);
    // Starting from ones makes a three-number colour opaque. Array channels are checked for float
    // range only and not clamped, so [2, 1, 1] keeps its 2.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.Size(); ++i) {
        if (!j[i].IsNumber())
            Expected("a colour [r, g, b(, a)]", j, ctx);
        LoadContext::Scope s(ctx, i);
        c[i] = FiniteFloat(j[i], ctx);
    }
    out = {c[0], c[1], c[2], c[3]};
}

// A type without a registered table accepts any int but no name, as there is nothing to match a
// name against. Names match exactly, case included, and `out` changes only on success.
void ReadEnum(int& out, std::type_index type, const JsonValue& j, LoadContext& ctx) {
    const EnumNames::Table* table = EnumNames::Find(type);
    if (j.IsInteger()) {
        int v = 0;
        Read(v, j, ctx);
        // A number stands for a value of the table, as a name does.
        if (table &&
            std::none_of(table->begin(), table->end(), [v](auto& entry) { return entry.second == v; }))
            ctx.Fail("unknown enumeration value " + std::to_string(v));
        out = v;
        return;
    }
    if (!j.IsString())
        Expected("an enumeration name", j, ctx);
    std::string_view name = j.String();
    if (table)
        for (auto& [n, v] : *table)
            if (n == name) {
                out = v;
                return;
            }
    ctx.Fail("unknown enumeration value '" + std::string(name) + "'");
}

// A string has to wait because the object it names may come later in the file. Until then `target`
// is a bare address: whatever holds the reference must not be moved or destroyed before
// ResolveDeferred has run.
void ReadObjectPath(const JsonValue& j, LoadContext& ctx, void* target, LoadContext::ObjectSetter set) {
    if (j.IsNull()) {
        set(target, nullptr, ctx, {});
        return;
    }
    if (!j.IsString())
        Expected("an object path", j, ctx);
    ctx.DeferObject(j.String(), target, set);
}

namespace {

// For a reference that takes any object.
template <class R>
void SetObject(void* target, GameObject* go, LoadContext&, std::string_view) {
    *static_cast<R*>(target) = R(go);
}

} // namespace

void Read(Ref<GameObject>& out, const JsonValue& j, LoadContext& ctx) {
    ReadObjectPath(j, ctx, &out, SetObject<Ref<GameObject>>);
}

// Null clears both path and root. Unlike an object path, the prefab is requested at once, since it
// does not depend on the objects of this file.
void Read(Prefab& out, const JsonValue& j, LoadContext& ctx) {
    if (j.IsNull()) {
        out = {};
        return;
    }
    if (!j.IsString())
        Expected("a prefab path", j, ctx);
    out.path = j.String();
    out.root = Resources::LoadPrefabAsset(out.path, ctx);
}

// Forwards to Resources so that the templates in the header need not include it. The AssetRef
// reader casts the result back with a static cast, so `type` must be the type it casts to.
std::shared_ptr<void> LoadData(const std::string& path, std::type_index type, LoadContext& ctx) {
    return Resources::LoadDataAsset(path, type, ctx);
}

namespace {

// Plain kinds are returned for the caller to store. An object is filled in later through the
// address of binding.argument, so `binding` must already be at its final place.
Value ReadArgument(const MethodInfo& m, const JsonValue& j, LoadContext& ctx, EventBinding& binding) {
    switch (m.argument) {
    case ValueKind::None:
        return {};
    case ValueKind::Bool: {
        bool v = false;
        Read(v, j, ctx);
        return v;
    }
    case ValueKind::Int: {
        int v = 0;
        Read(v, j, ctx);
        return v;
    }
    case ValueKind::Float: {
        float v = 0;
        Read(v, j, ctx);
        return v;
    }
    case ValueKind::String: {
        std::string v;
        Read(v, j, ctx);
        return v;
    }
    case ValueKind::Object:
        ReadObjectPath(j, ctx, &binding.argument,
                       [](void* target, GameObject* go, LoadContext&, std::string_view) {
                           *static_cast<Value*>(target) = Ref<Object>(go);
                       });
        // The caller stores this empty reference now, and the deferred setter replaces it later.
        // For a null argument the setter has already run, and this overwrites its result with an
        // equal empty reference.
        return Ref<Object>();
    }
    return {};
}

} // namespace

// The overload a binding means, by the registry's rule for the kind of its
// JSON argument (none without one; a string names a string argument before
// an object path).
static const MethodInfo* PickOverload(const TypeInfo& type, const std::string& method,
                                      const JsonValue* argument) {
    const MethodInfo* first = type.FindMethod(method);
    if (!first)
        return nullptr;
    const MethodInfo* m = nullptr;
    if (!argument)
        m = type.FindOverload(method, ValueKind::None);
    else if (argument->IsBool())
        m = type.FindOverload(method, ValueKind::Bool);
    else if (argument->IsInteger())
        m = type.FindOverload(method, ValueKind::Int);
    else if (argument->IsNumber())
        m = type.FindOverload(method, ValueKind::Float);
    else if (argument->IsString())
        if (!(m = type.FindOverload(method, ValueKind::String)))
            m = type.FindOverload(method, ValueKind::Object);
    // A null, an array or an object matches none of the branches and also ends at the first
    // overload; if that one takes an object, null then reads as no object.
    return m ? m : first; // reported by the caller as a wrong argument
}

void Read(BoundEvent& out, const JsonValue& j, LoadContext& ctx) {
    Read(out, j, ctx, ValueKind::None);
}

void Read(BoundEvent& out, const JsonValue& j, LoadContext& ctx, ValueKind given) {
    // [{"target": path, "component": type, "method": name, "argument": value}, ...]
    if (!j.IsArray())
        Expected("a list of bindings", j, ctx);
    // The list gets its full size before any binding is read, because the deferred work keeps
    // addresses inside its elements and growing it later would move them. Clearing first drops the
    // bindings it had before.
    out.bindings.clear();
    out.bindings.resize(j.Size());
    for (size_t i = 0; i < j.Size(); ++i) {
        LoadContext::Scope s(ctx, i);
        const JsonValue& b = j[i];
        // The keys in one pass; the first unknown one is reported after a
        // missing method, as before.
        const JsonValue *target = nullptr, *component = nullptr, *method = nullptr, *argument = nullptr;
        std::string_view unknown;
        // An entry that is not an object leaves all the pointers null, and so fails below as
        // lacking a method.
        if (b.IsObject())
            for (const JsonValue& value : b) {
                std::string_view key = value.Key();
                if (key == "target")
                    target = &value;
                else if (key == "component")
                    component = &value;
                else if (key == "method")
                    method = &value;
                else if (key == "argument")
                    argument = &value;
                else if (unknown.empty())
                    unknown = key;
            }
        if (!method || !method->IsString())
            ctx.Fail("a binding needs a \"method\"");
        if (!unknown.empty())
            ctx.Fail("unknown binding key '" + std::string(unknown) + "'");
        EventBinding& binding = out.bindings[i];
        binding.method = method->String();
        if (component) {
            LoadContext::Scope sc(ctx, "component");
            Read(binding.component, *component, ctx);
        }
        const TypeInfo* type = binding.component.empty() ? nullptr : TypeRegistry::Find(binding.component);
        if (!binding.component.empty() && (!type || !type->isComponent))
            ctx.Fail("unknown component type '" + binding.component + "'");
        if (!type)
            ctx.Fail("a binding needs a \"component\"");
        // A method (by its first overload) that takes the given value is
        // bound without an argument of its own.
        const MethodInfo* first = type->FindMethod(binding.method);
        // For an event that gives a float, a binding to a method whose first overload takes a
        // float may omit "argument": it is bound and its stored argument stays empty. With `given`
        // None this is false, and the same binding fails for want of an argument.
        bool takesGiven = !argument && given != ValueKind::None && first && first->argument == given;
        const MethodInfo* m = takesGiven ? type->FindOverload(binding.method, given)
                                         : PickOverload(*type, binding.method, argument);
        if (!m)
            ctx.Fail(binding.component + " has no bindable method '" + binding.method + "'");
        if (argument) {
            LoadContext::Scope sa(ctx, "argument");
            binding.argument = ReadArgument(*m, *argument, ctx, binding);
        } else if (m->argument != ValueKind::None && !takesGiven) {
            ctx.Fail(binding.method + " takes an argument");
        }
        if (!target || !target->IsString())
            ctx.Fail("a binding needs a \"target\" path");
        // The place is kept with the queued path, so a target that fails to resolve later is still
        // reported under its binding's index and "target".
        LoadContext::Scope st(ctx, "target");
        ReadObjectPath(*target, ctx, &binding.target, SetObject<Ref<Object>>);
    }
}

// Points the bindings of a copied event at the copies. An argument is touched only when it holds
// an object, and a reference missing from the map keeps its old object.
void Remap(BoundEvent& e, const RefRemap& map) {
    for (EventBinding& b : e.bindings) {
        Remap(b.target, map);
        if (auto* r = std::get_if<Ref<Object>>(&b.argument))
            Remap(*r, map);
    }
}

// With a type at version 3, data may say 1, 2 or 3, or nothing, which counts as 1; 0 and 4 both
// fail. Newer data is refused because its field names may not be known here.
int DataVersion(const TypeInfo& type, const JsonValue& j, LoadContext& ctx) {
    const JsonValue* v = j.Find("version");
    if (!v)
        return 1;
    LoadContext::Scope s(ctx, "version");
    int version = 1;
    Read(version, *v, ctx);
    if (version < 1)
        ctx.Fail("versions start at 1");
    if (version > type.version)
        ctx.Fail(fmt::format("version {} of {} is newer than this game reads ({})", version, type.name,
                             type.version));
    return version;
}

FieldOf FindDataField(const TypeInfo& type, std::string_view key, int version, const JsonValue& j,
                      LoadContext& ctx) {
    std::string_view name = key;
    bool renamed = false;
    // One pass follows a whole chain because each table is sorted by version. With a to b in
    // version 2 and b to c in version 3, key "a" of version 1 data becomes b, then c; in version 2
    // data only the second rename applies, so "b" becomes c and "a" stays and is looked up as it
    // is.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const FieldRename& r : t->renames)
            if (r.version > version && r.from == name) {
                name = r.to;
                renamed = true;
            }
    // Without this, data of version 1 holding both "a" and "c" would write the same field twice,
    // and the order of the keys would decide the result.
    if (renamed && j.Contains(name))
        ctx.Fail("'" + std::string(key) + "' is the old name of '" + std::string(name) +
                 "', which is written too");
    // The search goes from the type up through its bases, so a field of the derived type hides one
    // of the same name in a base.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (auto& f : t->fields)
            if (f->name == name)
                return {f.get(), t};
    ctx.Fail("unknown field '" + std::string(key) + "' of " + type.name);
}

// Fields the data does not mention keep their current values, which lets an override list only
// what differs. Keys in `reserved` are skipped, neither read nor reported as unknown.
void ReadFields(const TypeInfo& type, void* self, const JsonValue& j, LoadContext& ctx,
                std::initializer_list<std::string_view> reserved) {
    if (!j.IsObject())
        Expected("an object of fields", j, ctx);
    // Read ahead of the loop because "version" may stand anywhere in the object, yet decides how
    // every other key is looked up.
    int version = DataVersion(type, j, ctx);
    for (const JsonValue& value : j) {
        std::string_view key = value.Key();
        if (key == "version" || std::find(reserved.begin(), reserved.end(), key) != reserved.end())
            continue;
        const FieldInfo* f = FindDataField(type, key, version, j, ctx).field;
        // The scope uses the key as written, so a message shows the old name that is really in the
        // file, not the renamed field.
        LoadContext::Scope s(ctx, key);
        f->codec->read(self, value, ctx);
    }
}

} // namespace codec
} // namespace engine
