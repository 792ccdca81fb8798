#pragma once

#include "game/activities/TypeMessage.h"

#include <string>

namespace engine {
class Component;
template <class T>
class TypeBuilder;
} // namespace engine

namespace game {

// One authored message of a MessageBehaviour: a method name and the value
// that goes with it.
struct MesssageItem {
    std::string message; // empty entries are skipped
    TypeMessage typeM = TypeMessage::Void;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    float time = 0.0f; // timed messages: the state's normalized time to send at
    bool sent = false; // a timed message went out since the state was entered

    // Calls `message` with the value of `typeM` on every component of anim's
    // object that takes it; dropped where none does.
    void DeliverMessage(engine::Component& anim, bool debug) const;

    static void Reflect(engine::TypeBuilder<MesssageItem>& t);
};

} // namespace game
