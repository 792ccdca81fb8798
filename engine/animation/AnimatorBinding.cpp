/*
 * Connects animation clips to the objects below a root: clip tracks become channels, one per
 * object and property, each with a rest value, and values then travel in poses indexed by channel.
 * Bind has to run first, since it builds the channels, the track maps and the layer masks that the
 * pose methods index. For a pass, Rest sizes a pose and fills it with rest values, Sample
 * overwrites the channels a clip animates, Layer blends one pose over another, and Apply writes
 * the result to the transforms and UI components. Poses made before a new Bind no longer match the
 * channel indices.
 */
#include "engine/animation/AnimatorBinding.h"

#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

// An empty path means the root itself, so a clip can animate the object it plays on; other paths
// go through Find, and null means no such object.
Transform* Target(Transform& root, const std::string& path) {
    return path.empty() ? &root : root.Find(path);
}

// The component a property needs on its object; null when it needs none.
Component* NeededComponent(Transform& target, ClipProperty property, const char*& needs) {
    GameObject* go = target.GetGameObject();
    switch (property) {
    case ClipProperty::AnchoredPosition:
    case ClipProperty::SizeDelta:
        needs = "RectTransform";
        return go->GetComponent<RectTransform>();
    case ClipProperty::Color:
        needs = "UI graphic";
        return go->GetComponent<Graphic>();
    case ClipProperty::FillAmount:
        needs = "Image";
        return go->GetComponent<Image>();
    // Position, rotation, scale and active state land here. The null in needs tells "nothing
    // needed" apart from "needed but absent", as both return null.
    default:
        needs = nullptr;
        return nullptr;
    }
}

// Without needs the message says that the object was not found; with it, that the object exists
// but lacks the component.
std::string Describe(const AssetRef<AnimationClip>& clip, size_t index, const AnimationClip::Track& track,
                     Transform& root, const char* needs) {
    std::string where = "clip '" + clip.path + "' tracks[" + std::to_string(index) + "] " +
                        AnimationClip::Describe(track) + ": ";
    if (needs)
        return where + "'" + track.path + "' has no " + needs + " to animate";
    return where + "no object '" + track.path + "' below '" + root.GetGameObject()->name + "'";
}

// Packs a property's current value into four floats, the layout that Apply unpacks. The component
// is cast and used without a null check, so callers must first have rejected tracks whose needed
// component is absent.
glm::vec4 ReadValue(Transform& t, ClipProperty property, Component* c) {
    switch (property) {
    case ClipProperty::Position:
        return glm::vec4(t.LocalPosition(), 0.0f);
    case ClipProperty::Rotation: {
        glm::quat q = t.LocalRotation();
        // Stored as x, y, z, w, while the glm::quat constructor takes w first; code that rebuilds
        // the quaternion has to reorder.
        return {q.x, q.y, q.z, q.w};
    }
    case ClipProperty::Scale:
        return glm::vec4(t.LocalScale(), 0.0f);
    case ClipProperty::Active:
        return glm::vec4(t.GetGameObject()->ActiveSelf() ? 1.0f : 0.0f);
    case ClipProperty::AnchoredPosition:
        return glm::vec4(static_cast<RectTransform*>(c)->anchoredPosition, 0.0f, 0.0f);
    case ClipProperty::SizeDelta:
        return glm::vec4(static_cast<RectTransform*>(c)->sizeDelta, 0.0f, 0.0f);
    case ClipProperty::Color: {
        Color k = static_cast<Graphic*>(c)->color;
        return {k.r, k.g, k.b, k.a};
    }
    case ClipProperty::FillAmount:
        return glm::vec4(static_cast<Image*>(c)->FillAmount());
    }
    return glm::vec4(0.0f);
}

} // namespace

// Keeps the channels, so that the next Bind can carry their rest values over. After Clear there is
// nothing to carry, and rest values are read from the objects as they then stand.
void AnimatorBinding::Unbind() {
    _bound = false;
}

void AnimatorBinding::Clear() {
    _bound = false;
    _channels.clear();
    _isRotation.clear();
    _heldLastTime.clear();
    _tracks.clear();
    _masks.clear();
}

// Tracks of different clips that animate the same property of the same object share one channel,
// which is what lets their poses blend. The parallel arrays grow together here and must stay the
// same length as the channels.
int AnimatorBinding::ChannelFor(Transform& target, ClipProperty property, Component* component) {
    for (size_t i = 0; i < _channels.size(); ++i)
        if (_channels[i].transform.Get() == &target && _channels[i].property == property)
            return int(i);
    glm::vec4 rest = ReadValue(target, property, component);
    // A rest value from the previous binding wins over the one just read, which may be an animated
    // value. If a door rested at 0 and now stands at 40, its rest stays 0.
    for (const Channel& old : _kept)
        if (old.transform.Get() == &target && old.property == property)
            rest = old.rest;
    _channels.push_back({property, &target, component, rest});
    _isRotation.push_back(property == ClipProperty::Rotation);
    _heldLastTime.push_back(0);
    return int(_channels.size() - 1);
}

void AnimatorBinding::Bind(const AnimatorController& controller, Transform& root,
                           std::vector<std::string>& missing) {
    // Channels bound before keep their rest values: the objects now stand in an animated pose.
    std::vector<Channel> before = std::move(_channels);
    Clear();
    _bound = true;
    // Set after Clear and emptied once the clips are mapped, so old channels serve only as a
    // source of rest values during this call.
    _kept = std::move(before);
    for (const AssetRef<AnimationClip>* ref : controller.Clips()) {
        const AnimationClip& clip = *ref->asset;
        // Keyed by the clip's address: Sample finds the map only when given the same clip object.
        std::vector<int>& map = _tracks[&clip];
        for (size_t i = 0; i < clip.tracks.size(); ++i) {
            const AnimationClip::Track& track = clip.tracks[i];
            Transform* target = Target(root, track.path);
            const char* needs = nullptr;
            Component* component = target ? NeededComponent(*target, track.property, needs) : nullptr;
            if (!target || (needs && !component)) {
                missing.push_back(Describe(*ref, i, track, root, target ? needs : nullptr));
                // The placeholder keeps map positions in line with track positions. With the
                // second of three tracks missing, the map reads 0, -1, 1, and the third track
                // still finds its channel.
                map.push_back(-1);
                continue;
            }
            map.push_back(ChannelFor(*target, track.property, component));
        }
    }
    _kept.clear();
    // A layer's mask path covers the bone and everything below it.
    _masks.resize(size_t(controller.LayerCount()));
    // Layer 0 has no entry in the controller's layers, hence the l - 1, and its mask stays empty,
    // which Layer takes as no restriction.
    for (int l = 1; l < controller.LayerCount(); ++l) {
        const std::vector<std::string>& mask = controller.layers[size_t(l - 1)].mask;
        if (mask.empty())
            continue;
        std::vector<Transform*> covered;
        for (const std::string& path : mask)
            if (Transform* t = Target(root, path))
                covered.push_back(t);
        std::vector<uint8_t>& flags = _masks[size_t(l)];
        // Starts with everything blocked. If none of the mask's paths is found, the layer affects
        // no channel, unlike an empty mask, which lets them all through.
        flags.assign(_channels.size(), 0);
        for (size_t c = 0; c < _channels.size(); ++c)
            for (Transform* t : covered)
                if (Transform* bone = _channels[c].transform.Get(); bone && (bone == t || bone->IsChildOf(t)))
                    flags[c] = 1;
    }
}

// Makes the same checks as Bind but changes no binding, and stops at the first track that can't be
// bound. An empty string means that all of them can.
std::string AnimatorBinding::FirstMissing(const AnimatorController& controller, Transform& root) {
    for (const AssetRef<AnimationClip>* ref : controller.Clips())
        for (size_t i = 0; i < ref->asset->tracks.size(); ++i) {
            const AnimationClip::Track& track = ref->asset->tracks[i];
            Transform* target = Target(root, track.path);
            const char* needs = nullptr;
            // The call must stay left of the && because it is what sets needs.
            if (!target || (NeededComponent(*target, track.property, needs) == nullptr && needs))
                return Describe(*ref, i, track, root, target ? needs : nullptr);
        }
    return {};
}

void AnimatorBinding::Rest(AnimationPose& pose) const {
    pose.Clear(_channels.size());
    for (size_t c = 0; c < _channels.size(); ++c)
        pose.values[c] = _channels[c].rest;
}

// The pose must already be sized, as Rest does. Channels the clip doesn't animate keep their value
// and weight, and an unbound clip leaves the pose untouched.
void AnimatorBinding::Sample(const AnimationClip& clip, float time, AnimationPose& pose) const {
    auto it = _tracks.find(&clip);
    if (it == _tracks.end())
        return;
    const std::vector<int>& map = it->second;
    for (size_t i = 0; i < map.size(); ++i) {
        if (map[i] < 0)
            continue;
        float v[4] = {0, 0, 0, 0};
        AnimationClip::Sample(clip.tracks[i], time, v);
        pose.values[size_t(map[i])] = {v[0], v[1], v[2], v[3]};
        pose.weights[size_t(map[i])] = 1.0f;
    }
}

void AnimatorBinding::Layer(int layer, const AnimationPose& pose, float weight, bool additive,
                            AnimationPose& out) const {
    const std::vector<uint8_t>* mask =
        size_t(layer) < _masks.size() && !_masks[size_t(layer)].empty() ? &_masks[size_t(layer)] : nullptr;
    for (size_t c = 0; c < _channels.size(); ++c) {
        // A layer weight of 0.5 over a channel weight of 1 gives 0.5; a channel the pose doesn't
        // animate gives 0 and is skipped, so its rest value never covers the layers below.
        float f = weight * pose.weights[c];
        if (f <= 0.0f || (mask && !(*mask)[c]))
            continue;
        const bool rotation = _isRotation[c] != 0;
        if (!additive) {
            out.values[c] = AnimationPose::Mix(out.values[c], pose.values[c], f, rotation);
        } else if (rotation) {
            // The delta is the turn from rest to the pose, scaled by f through slerp from identity
            // and applied on the right, in the bone's own frame. With f = 1 and out at rest, the
            // result is exactly the pose's rotation.
            const glm::vec4 r = _channels[c].rest, v = pose.values[c], o = out.values[c];
            glm::quat delta = glm::inverse(glm::quat(r.w, r.x, r.y, r.z)) * glm::quat(v.w, v.x, v.y, v.z);
            glm::quat q = glm::quat(o.w, o.x, o.y, o.z) * glm::slerp(glm::quat(1, 0, 0, 0), delta, f);
            out.values[c] = {q.x, q.y, q.z, q.w};
        } else {
            // Only the offset from rest is added: rest 1, pose 3 and f 0.5 add 1, so 10 becomes
            // 11.
            out.values[c] += (pose.values[c] - _channels[c].rest) * f;
        }
        // The maximum, not the sum: a faint layer can't lower the weight a channel already has,
        // and the value stays within the range of its inputs.
        out.weights[c] = std::max(out.weights[c], f);
    }
}

void AnimatorBinding::Apply(const AnimationPose& pose) {
    for (size_t c = 0; c < _channels.size(); ++c) {
        // A channel is written while it has weight and once more on the pass where it loses it,
        // which puts back the rest value if the pose began with Rest. After that it is left alone,
        // so other code can set the property.
        const bool held = pose.weights[c] > 0.0f;
        if (!held && !_heldLastTime[c])
            continue;
        _heldLastTime[c] = held;
        const Channel& ch = _channels[c];
        Transform* t = ch.transform.Get();
        if (!t)
            continue;
        const glm::vec4 v = pose.values[c];
        switch (ch.property) {
        case ClipProperty::Position:
            t->SetLocalPosition(glm::vec3(v));
            break;
        case ClipProperty::Rotation:
            t->SetLocalRotation(glm::quat(v.w, v.x, v.y, v.z));
            break;
        case ClipProperty::Scale:
            t->SetLocalScale(glm::vec3(v));
            break;
        case ClipProperty::Active:
            // Blended values count as on from 0.5 upwards, and SetActive is called only when the
            // state really changes.
            if (GameObject* go = t->GetGameObject(); go->ActiveSelf() != (v.x >= 0.5f))
                go->SetActive(v.x >= 0.5f);
            break;
        case ClipProperty::AnchoredPosition:
            if (auto* r = static_cast<RectTransform*>(ch.component.Get()))
                r->anchoredPosition = glm::vec2(v);
            break;
        case ClipProperty::SizeDelta:
            if (auto* r = static_cast<RectTransform*>(ch.component.Get()))
                r->sizeDelta = glm::vec2(v);
            break;
        case ClipProperty::Color:
            if (auto* g = static_cast<Graphic*>(ch.component.Get()))
                g->color = {v.x, v.y, v.z, v.w};
            break;
        case ClipProperty::FillAmount:
            if (auto* i = static_cast<Image*>(ch.component.Get()))
                i->SetFillAmount(v.x);
            break;
        }
    }
}

} // namespace engine
