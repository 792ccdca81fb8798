/*
 * Start records the children the hands already have, IsHolding looks for an active child outside
 * that record, and Update moves the layer's weight toward 1 or 0 accordingly.
 */
#include "engine/animation/CarryLayerWeight.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>

namespace engine {

void CarryLayerWeight::Reflect(TypeBuilder<CarryLayerWeight>& t) {
    t.Field("layer", &CarryLayerWeight::layer).Field("fadeSeconds", &CarryLayerWeight::fadeSeconds);
}

void CarryLayerWeight::Start() {
    auto* animator = GetGameObject()->GetComponent<Animator>();
    if (!animator)
        return;
    _hands[0] = animator->GetBoneTransform(HumanBodyBones::LeftHand);
    _hands[1] = animator->GetBoneTransform(HumanBodyBones::RightHand);
    // Recorded once: whatever hangs on a hand at this moment counts as part of the rig from then
    // on, even an item.
    for (Ref<Transform>& hand : _hands)
        if (Transform* h = hand.Get())
            for (Transform* child : h->Children())
                _rig.emplace_back(child);
}

bool CarryLayerWeight::IsHolding() const {
    for (const Ref<Transform>& hand : _hands) {
        const Transform* h = hand.Get();
        if (!h)
            continue;
        for (Transform* child : h->Children()) {
            if (!child->GetGameObject()->ActiveSelf())
                continue;
            bool own = std::any_of(_rig.begin(), _rig.end(),
                                   [child](const Ref<Transform>& r) { return r.Get() == child; });
            if (!own)
                return true;
        }
    }
    return false;
}

void CarryLayerWeight::Update() {
    auto* animator = GetGameObject()->GetComponent<Animator>();
    if (!animator)
        return;
    const float target = IsHolding() ? 1.0f : 0.0f;
    // The share of a full fade that this frame covers: 0.05 s of a 0.25 s fade moves the weight by
    // 0.2. A fade time of 0 or less switches at once.
    const float step = fadeSeconds > 0.0f ? Time::DeltaTime() / fadeSeconds : 1.0f;
    _weight = target > _weight ? std::min(target, _weight + step) : std::max(target, _weight - step);
    int index = animator->GetLayerIndex(layer);
    // Layer 0 is left alone, even if it bears the configured name.
    if (index > 0)
        animator->SetLayerWeight(index, _weight);
}

} // namespace engine
