#pragma once

namespace engine {

// A component of an animated object that sets IK goals during its animator's
// IK pass (inherit it beside Behaviour). Goals set there apply to this pass.
class AnimatorIKHandler {
public:
    virtual ~AnimatorIKHandler() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

} // namespace engine
