/*
 * Puts TweenAnimation in the type registry as a component derived from Behaviour.
 */
#include "engine/tween/TweenTypes.h"

#include "engine/serialize/Reflect.h"
#include "engine/tween/TweenAnimation.h"

namespace engine {

void RegisterTweenTypes() {
    RegisterComponent<TweenAnimation, Behaviour>("TweenAnimation");
}

} // namespace engine
