#pragma once

#include "engine/serialize/Reflect.h"

#include <string>

namespace game {

// One line of a conversation and the portrait of whoever says it.
struct Dialogue {
    std::string dialogueMsg;
    std::string characterRender; // content path of a picture

    static void Reflect(engine::TypeBuilder<Dialogue>& t) {
        t.Field("dialogueMsg", &Dialogue::dialogueMsg).Field("characterRender", &Dialogue::characterRender);
    }
};

} // namespace game
