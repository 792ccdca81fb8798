/*
 * Registers the difficulty settings for reflection, each under the name of its member.
 */
#include "engine/thirdperson/MeleeDifficulty.h"

#include "engine/serialize/Reflect.h"

namespace engine {

// A new member needs its own Field here to be visible to reflection; its default value stays in
// the struct.
void MeleeDifficulty::Reflect(TypeBuilder<MeleeDifficulty>& t) {
    t.Field("moveSpeed", &MeleeDifficulty::moveSpeed)
        .Field("circleSpeed", &MeleeDifficulty::circleSpeed)
        .Field("attackRange", &MeleeDifficulty::attackRange)
        .Field("attackCooldown", &MeleeDifficulty::attackCooldown)
        .Field("heavyChance", &MeleeDifficulty::heavyChance)
        .Field("comboChance", &MeleeDifficulty::comboChance)
        .Field("blockChance", &MeleeDifficulty::blockChance)
        .Field("reactionTime", &MeleeDifficulty::reactionTime)
        .Field("damageScale", &MeleeDifficulty::damageScale);
}

} // namespace engine
