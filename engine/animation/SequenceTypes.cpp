/*
 * Makes sequences known to the type registry by name: the track kinds, the asset and the director
 * component, on the first call and not again.
 */
#include "engine/animation/SequenceTypes.h"

#include "engine/animation/Sequence.h"
#include "engine/animation/SequenceDirector.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void RegisterSequenceTypes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    using K = SequenceTrackKind;
    EnumNames::Register<K>(
        {{"Animation", K::Animation}, {"Activation", K::Activation}, {"Signal", K::Signal}});
    RegisterData<Sequence>("Sequence");
    RegisterComponent<SequenceDirector, Behaviour>("SequenceDirector");
}

} // namespace engine
