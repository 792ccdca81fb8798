#pragma once

namespace tools {

// Registers every engine and game type that content may name.
void RegisterAllTypes();

} // namespace tools
