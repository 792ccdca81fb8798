#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationPose.h"
#include "engine/core/Ref.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AnimatorController;
class Component;
class Transform;

// An animator's clips bound to the objects below it, once: each distinct
// (object, property) a track drives is a channel with its rest value (the
// value it had when bound); each clip keeps the channel of every track, so
// sampling never looks a path up. Layers' masks become a flag per channel.
class AnimatorBinding {
public:
    // Binds every clip of the controller below root; the tracks that find no
    // object (or not the component their property needs) are described in
    // `missing` and left out.
    void Bind(const AnimatorController& controller, Transform& root, std::vector<std::string>& missing);
    void Clear();
    // Marks the binding for a new Bind, which keeps the rest values it knows.
    void Unbind();
    bool IsBound() const { return _bound; }
    size_t ChannelCount() const { return _channels.size(); }

    // The first track of the controller's clips with nothing to drive below
    // root, described, or empty; for checking content as it loads.
    static std::string FirstMissing(const AnimatorController& controller, Transform& root);

    // The rest values, held by nobody (weights 0).
    void Rest(AnimationPose& pose) const;
    // Writes the clip's tracks at `time` seconds into the pose, held fully.
    void Sample(const AnimationClip& clip, float time, AnimationPose& pose) const;
    // Adds a layer's pose over `out` by the layer's weight, on its mask.
    void Layer(int layer, const AnimationPose& pose, float weight, bool additive, AnimationPose& out) const;
    // Writes the pose to the objects: every channel some layer holds, and once
    // more those that were held last time (so they settle on their rest value).
    void Apply(const AnimationPose& pose);

    const std::vector<uint8_t>& RotationFlags() const { return _isRotation; }

private:
    struct Channel {
        ClipProperty property;
        Ref<Transform> transform;
        Ref<Component> component; // the rect, graphic or image of UI properties
        glm::vec4 rest{0.0f};
    };

    int ChannelFor(Transform& target, ClipProperty property, Component* component);

    bool _bound = false;
    std::vector<Channel> _channels;
    std::vector<Channel> _kept; // while binding: the channels of the last binding
    std::vector<uint8_t> _isRotation;
    std::vector<uint8_t> _heldLastTime;
    std::unordered_map<const AnimationClip*, std::vector<int>> _tracks; // clip → channel per track (-1: none)
    std::vector<std::vector<uint8_t>> _masks;                           // per layer; empty: every channel
};

} // namespace engine
