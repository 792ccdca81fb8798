#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The sports ground of a scene: soccer goals or basketball hoops, and the
// ground picture that goes with them.
class PlayGround : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> soccerGoals;
    engine::Ref<engine::GameObject> basketBallGoals;
    // The ground's renderer, whose material's picture is swapped.
    engine::Ref<engine::MeshRenderer> groundMaterial;
    std::string soccerGroundTexture; // content paths of pictures
    std::string basketBallGroundTexture;

    // "soccer" (exactly) shows the soccer ground; anything else basketball.
    void SetGround(std::string groundType);

    static void Reflect(engine::TypeBuilder<PlayGround>& t);
};

} // namespace game
