#pragma once

#include <memory>
#include <string>

namespace engine {

struct FieldCodec; // engine/serialize/FieldCodec.h

// One field of a registered type: its name, by which content and code find it,
// and how the serializer reads and remaps it (opaque here: core knows no data
// format).
struct FieldInfo {
    std::string name;
    std::shared_ptr<const FieldCodec> codec;
};

} // namespace engine
