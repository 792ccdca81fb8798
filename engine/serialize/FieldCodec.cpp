/*
 * Builds a field's description, moving both functions into a shared codec that the returned
 * FieldInfo then holds as const.
 */
#include "engine/serialize/FieldCodec.h"

namespace engine {

std::shared_ptr<const FieldInfo> MakeField(std::string name, FieldCodec::Reader read,
                                           FieldCodec::Remapper remap) {
    auto codec = std::make_shared<FieldCodec>(FieldCodec{std::move(read), std::move(remap)});
    return std::make_shared<FieldInfo>(FieldInfo{std::move(name), std::move(codec)});
}

} // namespace engine
