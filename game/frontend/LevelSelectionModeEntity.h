#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollRect.h"

#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The level entries of the level-selection screen, by level index; each has
// the children "Render" (a button), "Lock" (with "Ad") and "LevelDescription".
struct LevelSelectionModeEntity {
    std::vector<engine::Ref<engine::GameObject>> levelsTransforms;
    engine::Ref<engine::ScrollRect> scrollRect;

    static void Reflect(engine::TypeBuilder<LevelSelectionModeEntity>& t);
};

} // namespace game
