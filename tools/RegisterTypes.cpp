#include "tools/RegisterTypes.h"

#include "engine/EngineTypes.h"

namespace tools {

void RegisterAllTypes() { engine::RegisterEngineTypes(); }

} // namespace tools
