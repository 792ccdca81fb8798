#pragma once

#include "engine/serialize/Reflect.h"

namespace engine {

// Reads the objects of a content file into template trees:
//   {"name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//    "components": [{"type": "Mover", "enabled": true, "speed": 2.5}],
//    "children": [...]}
// or a placed prefab with overrides:
//   {"prefab": "Prefabs/Door", "name": "...", "position": [...],
//    "components": [{"type": "Mover", "speed": 3}],   // fields of the root's components
//    "overrides": {"Hinge/Knob": {"active": false, "components": [...],
//                                 "children": [...]}}, // added under that child
//    "children": [...]}                                  // added under the root
class ObjectReader {
public:
    // Reads every entry of "objects"; roots go to ctx.roots. Throws LoadError.
    static void ReadObjects(const JsonValue& objects, LoadContext& ctx);
    static GameObject* ReadObject(const JsonValue& j, GameObject* parent, LoadContext& ctx);
    static void ReadComponentFields(Component& component, const TypeInfo& type, const JsonValue& j,
                                    LoadContext& ctx);

private:
    struct Keys;
    // `named`: the object was made with the name of this entry.
    static void ReadCommon(GameObject& go, const Keys& keys, LoadContext& ctx, bool named);
    static void ReadComponents(GameObject& go, const JsonValue& list, LoadContext& ctx,
                               bool mergeWithExisting);
    static void ReadChildren(GameObject& parent, const JsonValue& list, LoadContext& ctx);
    static void ReadOverrides(GameObject& root, const JsonValue& overrides, LoadContext& ctx);
};

} // namespace engine
