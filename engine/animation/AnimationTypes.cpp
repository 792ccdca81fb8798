/*
 * Makes the animation enumerations, data assets and components known under the names content files
 * use. A static flag makes later calls return at once, and the work is done in a single pass from
 * enumerations to components.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/CarryLayerWeight.h"
#include "engine/animation/GroundSpeedParameter.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void RegisterAnimationTypes() {
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a nested call would return instead of registering twice.
    done = true;
    using P = AnimatorParameterType;
    using M = AnimatorConditionMode;
    using B = HumanBodyBones;
    EnumNames::Register<P>(
        {{"Float", P::Float}, {"Int", P::Int}, {"Bool", P::Bool}, {"Trigger", P::Trigger}});
    EnumNames::Register<M>({{"If", M::If},
                            {"IfNot", M::IfNot},
                            {"Greater", M::Greater},
                            {"Less", M::Less},
                            {"Equals", M::Equals},
                            {"NotEqual", M::NotEqual}});
    EnumNames::Register<AnimatorLayerBlending>(
        {{"Override", AnimatorLayerBlending::Override}, {"Additive", AnimatorLayerBlending::Additive}});
    std::vector<std::pair<std::string, B>> bones;
    // Bone names come from BoneName rather than a second list here; the loop needs the enumeration
    // to run from 0 to Count without gaps.
    for (int i = 0; i < int(B::Count); ++i)
        bones.emplace_back(std::string(BoneName(B(i))), B(i));
    EnumNames::Register<B>(bones);
    RegisterData<AnimationClip>("AnimationClip");
    RegisterData<AnimatorController>("AnimatorController");
    // Behaviour is given as the base type of each of the three components.
    RegisterComponent<Animator, Behaviour>("Animator");
    RegisterComponent<GroundSpeedParameter, Behaviour>("GroundSpeedParameter");
    RegisterComponent<CarryLayerWeight, Behaviour>("CarryLayerWeight");
}

} // namespace engine
