/*
 * Answers a component's questions from its game object. GetName and CompareTag also work while
 * detached; GetTransform and GetTag need an object.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

const std::string& Component::GetName() const {
    // Static, because a reference to it is returned.
    static const std::string none;
    return _gameObject ? _gameObject->name : none;
}

const std::string& Component::GetTag() const {
    return _gameObject->GetTag();
}

bool Component::CompareTag(std::string_view tag) const {
    return _gameObject && _gameObject->CompareTag(tag);
}

} // namespace engine
