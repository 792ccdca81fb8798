/*
 * Delivers one authored message to the object that carries the animator, with typeM choosing which
 * stored value goes along as the argument. Delivery leaves the item unchanged, so keeping track of
 * what was sent is up to the caller.
 */
#include "game/activities/MesssageItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

namespace game {

void MesssageItem::Reflect(engine::TypeBuilder<MesssageItem>& t) {
    t.Field("message", &MesssageItem::message)
        .Field("typeM", &MesssageItem::typeM)
        .Field("boolValue", &MesssageItem::boolValue)
        .Field("intValue", &MesssageItem::intValue)
        .Field("floatValue", &MesssageItem::floatValue)
        .Field("stringValue", &MesssageItem::stringValue)
        .Field("time", &MesssageItem::time)
        .Field("sent", &MesssageItem::sent);
}

void MesssageItem::DeliverMessage(engine::Component& anim, bool debug) const {
    const std::string typeName = TypeMessageName(typeM);
    engine::Log::Info("TypeMessage: {}", typeName);
    if (engine::GameObject* go = anim.GetGameObject()) {
        // Only the field that typeM selects is read: an Int item with intValue 3 and boolValue
        // true sends just the 3.
        switch (typeM) {
        case TypeMessage::Void:
            go->SendMessage(message);
            break;
        case TypeMessage::Bool:
            go->SendMessage(message, boolValue);
            break;
        case TypeMessage::Int:
            go->SendMessage(message, intValue);
            break;
        case TypeMessage::Float:
            go->SendMessage(message, floatValue);
            break;
        case TypeMessage::String:
            go->SendMessage(message, stringValue);
            break;
        }
    }
    // Logged even when there was no object to send to, so the line shows an attempt, not a
    // receipt.
    if (debug)
        engine::Log::Info("<b>[Send Msg: {0}->] [{1}]</b> T:{2:.3f}", message, typeName,
                          engine::Time::GameTime());
}

} // namespace game
