/*
 * Passes the tools' type registration on to the game's.
 */
#include "tools/RegisterTypes.h"

#include "game/GameTypes.h"

namespace tools {

void RegisterAllTypes() { game::RegisterGameTypes(); }

} // namespace tools
