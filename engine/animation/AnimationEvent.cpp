/*
 * Reads an animation event from JSON, where the key of the optional value names its type and the
 * four typed keys share one slot.
 */
#include "engine/animation/AnimationEvent.h"

#include "engine/serialize/Reflect.h"

#include <memory>

namespace engine {
namespace {

// One value per event; a second one is an error.
template <class V>
void ValueField(TypeBuilder<AnimationEvent>& t, const char* key) {
    t.Info().fields.push_back(MakeField(key, [](void* self, const JsonValue& j, LoadContext& ctx) {
        auto& e = *static_cast<AnimationEvent*>(self);
        // A filled slot doubles as the mark that a value was read: with both "int" and "bool"
        // present, whichever comes second fails.
        if (KindOf(e.value) != ValueKind::None)
            ctx.Fail("an event carries at most one value");
        V v{};
        codec::Read(v, j, ctx);
        e.value = v;
    }));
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
