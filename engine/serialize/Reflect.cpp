#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <limits>
#include <memory>

namespace engine {

void AddRename(TypeInfo& info, FieldRename rename) {
    info.version = std::max(info.version, rename.version);
    auto later = std::upper_bound(info.renames.begin(), info.renames.end(), rename.version,
                                  [](int v, const FieldRename& r) { return v < r.version; });
    info.renames.insert(later, std::move(rename));
}

void ResetFields(TypeInfo& info) {
    info.fields.clear();
    info.version = 1;
    info.renames.clear();
}

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace codec {
namespace {

std::string TypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a bool";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

[[noreturn]] void Expected(const char* what, const Json& j, LoadContext& ctx) {
    ctx.Fail(std::string("expected ") + what + ", found " + TypeName(j));
}

// A float field takes finite numbers only: 1e39 would read as infinity.
float FiniteFloat(const Json& j, LoadContext& ctx) {
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        ctx.Fail("number out of range: " + j.dump());
    return float(v);
}

template <int N, class V>
void ReadFloats(V& out, const Json& j, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != N)
        Expected(what, j, ctx);
    for (int i = 0; i < N; ++i) {
        if (!j[size_t(i)].is_number())
            Expected(what, j, ctx);
        LoadContext::Scope s(ctx, size_t(i));
        out[i] = FiniteFloat(j[size_t(i)], ctx);
    }
}

} // namespace

bool ReadAssetPath(std::string& path, const Json& j, LoadContext& ctx) {
    if (j.is_null())
        return false;
    if (!j.is_string())
        ctx.Fail("expected an asset path");
    path = j.get<std::string>();
    return true;
}

size_t ArrayLength(const Json& j, LoadContext& ctx) {
    if (!j.is_array())
        ctx.Fail("expected an array");
    return j.size();
}

const Json& ArrayElement(const Json& j, size_t i) {
    return j[i];
}

void Read(bool& out, const Json& j, LoadContext& ctx) {
    if (!j.is_boolean())
        Expected("a bool", j, ctx);
    out = j.get<bool>();
}

void Read(int& out, const Json& j, LoadContext& ctx) {
    if (!j.is_number_integer())
        Expected("an integer", j, ctx);
    // An unsigned number beyond int64 would wrap when read as signed.
    bool tooBig = j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT32_MAX);
    auto v = tooBig ? int64_t(0) : j.get<int64_t>();
    if (tooBig || v < INT32_MIN || v > INT32_MAX)
        ctx.Fail("integer out of range");
    out = int(v);
}

void Read(float& out, const Json& j, LoadContext& ctx) {
    if (!j.is_number())
        Expected("a number", j, ctx);
    out = FiniteFloat(j, ctx);
}

void Read(double& out, const Json& j, LoadContext& ctx) {
    if (!j.is_number())
        Expected("a number", j, ctx);
    out = j.get<double>();
    if (!std::isfinite(out))
        ctx.Fail("number out of range");
}

void Read(std::string& out, const Json& j, LoadContext& ctx) {
    if (!j.is_string())
        Expected("a string", j, ctx);
    out = j.get<std::string>();
}

void Read(glm::vec2& out, const Json& j, LoadContext& ctx) {
    ReadFloats<2>(out, j, ctx, "[x, y]");
}
void Read(glm::vec3& out, const Json& j, LoadContext& ctx) {
    ReadFloats<3>(out, j, ctx, "[x, y, z]");
}
void Read(glm::vec4& out, const Json& j, LoadContext& ctx) {
    ReadFloats<4>(out, j, ctx, "[x, y, z, w]");
}

void Read(glm::quat& out, const Json& j, LoadContext& ctx) {
    // Euler degrees [x, y, z], or a quaternion {"quat": [x, y, z, w]}.
    if (j.is_object() && j.contains("quat")) {
        glm::vec4 q;
        LoadContext::Scope s(ctx, "quat");
        Read(q, j["quat"], ctx);
        out = glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
        return;
    }
    glm::vec3 e;
    ReadFloats<3>(e, j, ctx, "Euler angles [x, y, z] or {\"quat\": [x, y, z, w]}");
    out = Transform::FromEuler(e);
}

void Read(Color& out, const Json& j, LoadContext& ctx) {
    // [r, g, b], [r, g, b, a], or "#rrggbb" / "#rrggbbaa".
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        auto byte = [&](size_t at) { return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        Expected("a colour [r, g, b(, a)]", j, ctx);
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            Expected("a colour [r, g, b(, a)]", j, ctx);
        LoadContext::Scope s(ctx, i);
        c[i] = FiniteFloat(j[i], ctx);
    }
    out = {c[0], c[1], c[2], c[3]};
}

void ReadEnum(int& out, std::type_index type, const Json& j, LoadContext& ctx) {
    const EnumNames::Table* table = EnumNames::Find(type);
    if (j.is_number_integer()) {
        int v = 0;
        Read(v, j, ctx);
        // A number stands for a value of the table, as a name does.
        if (table &&
            std::none_of(table->begin(), table->end(), [v](auto& entry) { return entry.second == v; }))
            ctx.Fail("unknown enumeration value " + std::to_string(v));
        out = v;
        return;
    }
    if (!j.is_string())
        Expected("an enumeration name", j, ctx);
    std::string name = j.get<std::string>();
    if (table)
        for (auto& [n, v] : *table)
            if (n == name) {
                out = v;
                return;
            }
    ctx.Fail("unknown enumeration value '" + name + "'");
}

void ReadObjectPath(const Json& j, LoadContext& ctx, void* target, LoadContext::ObjectSetter set) {
    if (j.is_null()) {
        set(target, nullptr, ctx, {});
        return;
    }
    if (!j.is_string())
        Expected("an object path", j, ctx);
    ctx.DeferObject(j.get_ref<const std::string&>(), target, set);
}

namespace {

// For a reference that takes any object.
template <class R>
void SetObject(void* target, GameObject* go, LoadContext&, std::string_view) {
    *static_cast<R*>(target) = R(go);
}

} // namespace

void Read(Ref<GameObject>& out, const Json& j, LoadContext& ctx) {
    ReadObjectPath(j, ctx, &out, SetObject<Ref<GameObject>>);
}

void Read(Prefab& out, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string())
        Expected("a prefab path", j, ctx);
    out.path = j.get<std::string>();
    out.root = Resources::LoadPrefabAsset(out.path, ctx);
}

std::shared_ptr<void> LoadData(const std::string& path, std::type_index type, LoadContext& ctx) {
    return Resources::LoadDataAsset(path, type, ctx);
}

namespace {

Value ReadArgument(const MethodInfo& m, const Json& j, LoadContext& ctx, EventBinding& binding) {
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
        return Ref<Object>();
    }
    return {};
}

} // namespace

// The overload a binding means, by the registry's rule for the kind of its
// JSON argument (none without one; a string names a string argument before
// an object path).
static const MethodInfo* PickOverload(const TypeInfo& type, const std::string& method, const Json* argument) {
    const MethodInfo* first = type.FindMethod(method);
    if (!first)
        return nullptr;
    const MethodInfo* m = nullptr;
    if (!argument)
        m = type.FindOverload(method, ValueKind::None);
    else if (argument->is_boolean())
        m = type.FindOverload(method, ValueKind::Bool);
    else if (argument->is_number_integer())
        m = type.FindOverload(method, ValueKind::Int);
    else if (argument->is_number())
        m = type.FindOverload(method, ValueKind::Float);
    else if (argument->is_string())
        if (!(m = type.FindOverload(method, ValueKind::String)))
            m = type.FindOverload(method, ValueKind::Object);
    return m ? m : first; // reported by the caller as a wrong argument
}

void Read(BoundEvent& out, const Json& j, LoadContext& ctx) {
    // [{"target": path, "component": type, "method": name, "argument": value}, ...]
    if (!j.is_array())
        Expected("a list of bindings", j, ctx);
    out.bindings.clear();
    out.bindings.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, i);
        const Json& b = j[i];
        // The keys in one pass; the first unknown one is reported after a
        // missing method, as before.
        const Json *target = nullptr, *component = nullptr, *method = nullptr, *argument = nullptr;
        const std::string* unknown = nullptr;
        if (b.is_object())
            for (const auto& [key, value] : b.get_ref<const Json::object_t&>()) {
                if (key == "target")
                    target = &value;
                else if (key == "component")
                    component = &value;
                else if (key == "method")
                    method = &value;
                else if (key == "argument")
                    argument = &value;
                else if (!unknown)
                    unknown = &key;
            }
        if (!method || !method->is_string())
            ctx.Fail("a binding needs a \"method\"");
        if (unknown)
            ctx.Fail("unknown binding key '" + *unknown + "'");
        EventBinding& binding = out.bindings[i];
        binding.method = method->get_ref<const std::string&>();
        if (component) {
            LoadContext::Scope sc(ctx, "component");
            Read(binding.component, *component, ctx);
        }
        const TypeInfo* type = binding.component.empty() ? nullptr : TypeRegistry::Find(binding.component);
        if (!binding.component.empty() && (!type || !type->isComponent))
            ctx.Fail("unknown component type '" + binding.component + "'");
        if (!type)
            ctx.Fail("a binding needs a \"component\"");
        const MethodInfo* m = PickOverload(*type, binding.method, argument);
        if (!m)
            ctx.Fail(binding.component + " has no bindable method '" + binding.method + "'");
        if (argument) {
            LoadContext::Scope sa(ctx, "argument");
            binding.argument = ReadArgument(*m, *argument, ctx, binding);
        } else if (m->argument != ValueKind::None) {
            ctx.Fail(binding.method + " takes an argument");
        }
        if (!target || !target->is_string())
            ctx.Fail("a binding needs a \"target\" path");
        LoadContext::Scope st(ctx, "target");
        ReadObjectPath(*target, ctx, &binding.target, SetObject<Ref<Object>>);
    }
}

void Remap(BoundEvent& e, const RefRemap& map) {
    for (EventBinding& b : e.bindings) {
        Remap(b.target, map);
        if (auto* r = std::get_if<Ref<Object>>(&b.argument))
            Remap(*r, map);
    }
}

int DataVersion(const TypeInfo& type, const Json& j, LoadContext& ctx) {
    auto it = j.find("version");
    if (it == j.end())
        return 1;
    LoadContext::Scope s(ctx, "version");
    int version = 1;
    Read(version, *it, ctx);
    if (version < 1)
        ctx.Fail("versions start at 1");
    if (version > type.version)
        ctx.Fail(fmt::format("version {} of {} is newer than this game reads ({})", version, type.name,
                             type.version));
    return version;
}

FieldOf FindDataField(const TypeInfo& type, const std::string& key, int version, const Json& j,
                      LoadContext& ctx) {
    const std::string* name = &key;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const FieldRename& r : t->renames)
            if (r.version > version && r.from == *name)
                name = &r.to;
    if (name != &key && j.contains(*name))
        ctx.Fail("'" + key + "' is the old name of '" + *name + "', which is written too");
    for (const TypeInfo* t = &type; t; t = t->base)
        for (auto& f : t->fields)
            if (f->name == *name)
                return {f.get(), t};
    ctx.Fail("unknown field '" + key + "' of " + type.name);
}

void ReadFields(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx,
                std::initializer_list<std::string_view> reserved) {
    if (!j.is_object())
        Expected("an object of fields", j, ctx);
    int version = DataVersion(type, j, ctx);
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        if (key == "version" || std::find(reserved.begin(), reserved.end(), key) != reserved.end())
            continue;
        const FieldInfo* f = FindDataField(type, key, version, j, ctx).field;
        LoadContext::Scope s(ctx, key);
        f->codec->read(self, value, ctx);
    }
}

} // namespace codec
} // namespace engine
