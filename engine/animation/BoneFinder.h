#pragma once

#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

// Finds the humanoid bones below a root by name and remembers them; a bone
// that is gone, renamed or moved out from under the root is looked up again.
class BoneFinder {
public:
    Transform* Find(Transform& root, HumanBodyBones bone);

private:
    Ref<Transform> _bones[size_t(HumanBodyBones::Count)];
};

} // namespace engine
