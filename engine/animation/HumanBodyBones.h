#pragma once

#include <string_view>

namespace engine {

// The bones of a humanoid rig that the game asks for. A bone is the first
// descendant of the animated object with the bone's name ("LeftHand", ...);
// an IK limb is the bone, its parent (elbow or knee) and grandparent.
enum class HumanBodyBones { Spine, Head, LeftHand, RightHand, LeftFoot, RightFoot, Count };

inline std::string_view BoneName(HumanBodyBones bone) {
    static constexpr std::string_view names[] = {"Spine",     "Head",     "LeftHand",
                                                 "RightHand", "LeftFoot", "RightFoot"};
    return bone < HumanBodyBones::Count ? names[int(bone)] : std::string_view();
}

} // namespace engine
