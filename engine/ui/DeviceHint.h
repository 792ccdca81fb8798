#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;

// A hint that names the controls of the device the player touched last: the
// Text on its object says `keyboard`, `gamepad` or `touch`, and the objects
// of `touchOnly` (a pointer at an on-screen control) are shown only on touch.
class DeviceHint final : public Behaviour {
public:
    std::string keyboard; // keyboard and mouse
    std::string gamepad;
    std::string touch; // the on-screen controls
    std::vector<Ref<GameObject>> touchOnly;

    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeBuilder<DeviceHint>& t);

private:
    void Show();
};

} // namespace engine
