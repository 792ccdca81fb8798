/*
 * Switches a sports ground between soccer and basketball: one string comparison decides which
 * goals are active and which picture goes on the ground's renderer.
 */
#include "game/player/PlayGround.h"

#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"

namespace game {

void PlayGround::SetGround(std::string groundType) {
    const bool soccer = groundType == "soccer";
    // Both goal sets are optional and skipped when unset; a missing renderer is logged, but only
    // after the goals have been switched.
    if (soccerGoals)
        soccerGoals->SetActive(soccer);
    if (basketBallGoals)
        basketBallGoals->SetActive(!soccer);
    // The material has a single picture slot, the main texture.
    if (engine::MeshRenderer* ground = groundMaterial.Get())
        ground->SetTexture(soccer ? soccerGroundTexture : basketBallGroundTexture);
    else
        engine::Log::Error("PlayGround: no ground renderer to show the {} ground on", groundType);
}

void PlayGround::Reflect(engine::TypeBuilder<PlayGround>& t) {
    t.Field("soccerGoals", &PlayGround::soccerGoals)
        .Field("basketBallGoals", &PlayGround::basketBallGoals)
        .Field("groundMaterial", &PlayGround::groundMaterial)
        .Field("soccerGroundTexture", &PlayGround::soccerGroundTexture)
        .Field("basketBallGroundTexture", &PlayGround::basketBallGroundTexture)
        .Method("SetGround", &PlayGround::SetGround);
}

} // namespace game
