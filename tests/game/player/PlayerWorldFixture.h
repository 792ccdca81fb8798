#pragma once

// A level in play whose player template has a humanoid rig (spine, hands)
// with a trigger pick box on each hand, for the pick-up and spawner tests.

#include "engine/animation/Animator.h"
#include "game/core/LevelFixture.h"

namespace playertest {

using leveltest::Json;

// A rig below the animated object: Rig/Spine/{LeftHand,RightHand}, with
// the given children on each hand.
inline Json Rig(const Json& leftHandChildren = Json::array(), const Json& rightHandChildren = Json::array()) {
    Json left = {{"name", "LeftHand"}, {"position", {-0.4, 0, 0.3}}, {"children", leftHandChildren}};
    Json right = {{"name", "RightHand"}, {"position", {0.4, 0, 0.3}}, {"children", rightHandChildren}};
    Json spine = {{"name", "Spine"}, {"position", {0, 1.2, 0}}, {"children", Json::array({left, right})}};
    return {{"name", "Rig"}, {"children", Json::array({spine})}};
}

inline Json PickBox(const std::string& name) {
    return {{"name", name},
            {"tag", "Player"},
            {"layer", 8},
            {"components", {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.15}}}}};
}

// A playable character with an animator over the rig and a pick box on each hand.
inline Json RiggedPlayer(const std::string& name) {
    const std::string hands = name + "/Rig/Spine/";
    Json components = Json::array({{{"type", "ThirdPersonController"}},
                                   {{"type", "Animator"}},
                                   {{"type", "PlayerController"},
                                    {"tpsController", name},
                                    {"animator", name},
                                    {"leftPickBox", hands + "LeftHand/LeftPickBox"},
                                    {"rightPickBox", hands + "RightHand/RightPickBox"}}});
    Json rig = Rig(Json::array({PickBox("LeftPickBox")}), Json::array({PickBox("RightPickBox")}));
    Json player = {{"name", name}, {"components", components}, {"children", Json::array({rig})}};
    return {{"objects", Json::array({player})}};
}

class PlayerWorldFixture : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Write("Prefabs/P0", RiggedPlayer("P0"));
        Write("Prefabs/P1", RiggedPlayer("P1"));
    }

    // Enters the scene and starts its level through the objectives screen.
    void Play(const std::string& scene) {
        Enter(scene);
        ASSERT_NE(manager, nullptr);
        ui->OkBtnClicked(nullptr);
        world.Step(1.0 / 60);
        ASSERT_NE(Player(), nullptr);
    }

    game::PlayerController* Player() const { return manager ? manager->currentPlayer.Get() : nullptr; }

    engine::Transform* Bone(engine::HumanBodyBones bone) const {
        return Player()->animator->GetBoneTransform(bone);
    }
};

} // namespace playertest
