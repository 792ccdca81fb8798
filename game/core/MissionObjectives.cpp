/*
 * Registers the catalogue's fields by name at its three nested levels: the mode list, each mode's
 * levels, and each level's picture, scene and objective.
 */
#include "game/core/MissionObjectives.h"

#include "engine/serialize/Reflect.h"

namespace game {

// The strings are the serialized names, so they must match the saved data.
void MissionObjectives::Level::Reflect(engine::TypeBuilder<Level>& t) {
    t.Field("levelRender", &Level::levelRender)
        .Field("levelSceneName", &Level::levelSceneName)
        .Field("levelObjective", &Level::levelObjective);
}

void MissionObjectives::Mode::Reflect(engine::TypeBuilder<Mode>& t) {
    t.Field("modeName", &Mode::modeName).Field("levels", &Mode::levels);
}

void MissionObjectives::Reflect(engine::TypeBuilder<MissionObjectives>& t) {
    t.Field("modes", &MissionObjectives::modes);
}

} // namespace game
