#pragma once

#include "AnimationFixture.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace animtest {

// A small rig below "Body": Hips with two thighs, and Spine with an arm.
class AnimationPoseFixture : public AnimationFixture {
protected:
    // A clip of one track of X rotation: keys as "[t, deg]" pairs.
    void Clip(const std::string& path, const std::string& tracks, float length, bool loop,
              const std::string& extra = "") {
        Write(path, fmt::format(R"({{"type": "AnimationClip", "length": {}, "loop": {}, "tracks": [{}]{}}})",
                                length, loop ? "true" : "false", tracks, extra));
    }
    // "[t, deg], ..." becomes euler keys [t, deg, 0, 0].
    static std::string Pitch(const std::string& bone, const std::string& pairs,
                             const std::string& interpolation = "linear") {
        std::string keys;
        size_t from = 0;
        while ((from = pairs.find('[', from)) != std::string::npos) {
            size_t to = pairs.find(']', from);
            if (!keys.empty())
                keys += ", ";
            keys += pairs.substr(from, to - from) + ", 0, 0]";
            from = to;
        }
        return fmt::format(R"({{"path": "{}", "property": "euler", "interpolation": "{}", "keys": [{}]}})",
                           bone, interpolation, keys);
    }
    Animator* Rig(const std::string& json) {
        Animator* a = Animated("Body", Controller(json));
        GameObject* hips = GameObject::Create("Hips", a->GetGameObject());
        GameObject::Create("LeftUpperLeg", hips);
        GameObject::Create("RightUpperLeg", hips);
        GameObject* spine = GameObject::Create("Spine", hips);
        GameObject::Create("RightUpperArm", spine);
        return a;
    }
    // The X rotation of a bone, in degrees (the rig only turns about X).
    static float PitchOf(Animator* a, const std::string& bone) {
        glm::quat q = a->GetGameObject()->Find(bone)->GetTransform().LocalRotation();
        float deg = glm::degrees(2.0f * std::atan2(q.x, q.w));
        return deg > 180.0f ? deg - 360.0f : deg < -180.0f ? deg + 360.0f : deg;
    }
};

} // namespace animtest
