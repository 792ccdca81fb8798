#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {

class GameObject;
class Transform;

// Something attached to a game object. The object owns it.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other) {}

    GameObject* GetGameObject() const { return _gameObject; }
    Transform& GetTransform() const;
    const std::string& GetName() const override;
    const std::string& GetTag() const;
    bool CompareTag(std::string_view tag) const;


    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* _gameObject = nullptr;
};

} // namespace engine
