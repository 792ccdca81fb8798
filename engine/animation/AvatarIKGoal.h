#pragma once

namespace engine {

// The ends of the limbs that IK goals pull, and the joints that hints bend.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand, Count };
enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow, Count };

} // namespace engine
