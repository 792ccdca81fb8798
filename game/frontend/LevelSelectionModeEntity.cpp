/*
 * Registers the list of level entries and the scroll view with the engine's reflection, under the
 * members' names.
 */
#include "game/frontend/LevelSelectionModeEntity.h"

#include "engine/serialize/Reflect.h"

namespace game {

void LevelSelectionModeEntity::Reflect(engine::TypeBuilder<LevelSelectionModeEntity>& t) {
    t.Field("levelsTransforms", &LevelSelectionModeEntity::levelsTransforms)
        .Field("scrollRect", &LevelSelectionModeEntity::scrollRect);
}

} // namespace game
