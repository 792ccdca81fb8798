/*
 * Looks a bone up by name below a root and reuses the remembered one only while its name and place
 * still match.
 */
#include "engine/animation/BoneFinder.h"

#include "engine/core/GameObject.h"

#include <vector>

namespace engine {

Transform* BoneFinder::Find(Transform& root, HumanBodyBones bone) {
    if (bone < HumanBodyBones(0) || bone >= HumanBodyBones::Count)
        return nullptr;
    std::string_view name = BoneName(bone);
    Ref<Transform>& cached = _bones[size_t(bone)];
    // The root itself never counts, just as in the search below, which starts from its children.
    if (Transform* t = cached.Get();
        t && t != &root && t->GetGameObject()->name == name && t->IsChildOf(&root))
        return t;
    // Breadth first: a bone wins over a deeper object of the same name (a held item, say).
    std::vector<Transform*> level = root.Children(), below;
    while (!level.empty()) {
        for (Transform* t : level)
            if (t->GetGameObject()->IsAlive() && t->GetGameObject()->name == name) {
                cached = t;
                return t;
            }
        below.clear();
        for (Transform* t : level)
            below.insert(below.end(), t->Children().begin(), t->Children().end());
        level.swap(below);
    }
    // A miss is not remembered, so each call for an absent bone walks the whole hierarchy again.
    cached.Reset();
    return nullptr;
}

} // namespace engine
