/*
 * Copies the object's local position, rotation and scale to and from a list of presets. Awake
 * applies preset 0 if the list has one; SetObjectTransform reads an entry and SetTransformValues
 * writes one.
 */
#include "game/frontend/PropProperties.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"

namespace game {

void PropProperties::Awake() {
    if (!properties.empty())
        SetObjectTransform(0);
}

void PropProperties::SetObjectTransform(int i) {
    if (i < 0 || size_t(i) >= properties.size()) {
        engine::Log::Error("PropProperties: {} has no preset {}", GetGameObject()->name, i);
        return;
    }
    const Properties& p = properties[size_t(i)];
    engine::Transform& t = GetGameObject()->GetTransform();
    t.SetLocalPosition(p.position);
    t.SetLocalRotation(p.rotation);
    t.SetLocalScale(p.scale);
}

void PropProperties::SetTransformValues(int i) {
    // A negative index is dropped without a log, before the cast to size_t could turn it into a
    // huge one.
    if (i < 0)
        return;
    // Storing entry 3 in a list of 1 grows it to 4; entries 1 and 2 hold the defaults from
    // Properties.
    if (size_t(i) >= properties.size())
        properties.resize(size_t(i) + 1);
    const engine::Transform& t = GetGameObject()->GetTransform();
    properties[size_t(i)] = {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
}

void PropProperties::Properties::Reflect(engine::TypeBuilder<Properties>& t) {
    t.Field("position", &Properties::position)
        .Field("rotation", &Properties::rotation)
        .Field("scale", &Properties::scale);
}

void PropProperties::Reflect(engine::TypeBuilder<PropProperties>& t) {
    t.Field("properties", &PropProperties::properties)
        .Method("SetObjectTransform", &PropProperties::SetObjectTransform)
        .Method("SetTransformValues", &PropProperties::SetTransformValues);
}

} // namespace game
