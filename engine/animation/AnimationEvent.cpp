#include "engine/animation/AnimationEvent.h"

#include "engine/serialize/Reflect.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// One value per event; a second one is an error.
template <class V>
void ValueField(TypeBuilder<AnimationEvent>& t, const char* key) {
    auto field = std::make_shared<FieldInfo>();
    field->name = key;
    field->read = [](void* self, const Json& j, LoadContext& ctx) {
        auto& e = *static_cast<AnimationEvent*>(self);
        if (KindOf(e.value) != ValueKind::None)
            ctx.Fail("an event carries at most one value");
        V v{};
        codec::Read(v, j, ctx);
        e.value = v;
    };
    t.Info().fields.push_back(std::move(field));
}

} // namespace

void AnimationEvent::Reflect(TypeBuilder<AnimationEvent>& t) {
    t.Field("time", &AnimationEvent::time).Field("method", &AnimationEvent::method);
    ValueField<int>(t, "int");
    ValueField<float>(t, "float");
    ValueField<std::string>(t, "string");
    ValueField<bool>(t, "bool");
}

} // namespace engine
