/*
 * Matches a hint text and a set of touch-only objects to the input device used last. Show runs on
 * enable, so the hint is right at once, and again each frame to follow a change of device.
 */
#include "engine/ui/DeviceHint.h"

#include "engine/input/Input.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Text.h"

namespace engine {

void DeviceHint::Reflect(TypeBuilder<DeviceHint>& t) {
    t.Field("keyboard", &DeviceHint::keyboard)
        .Field("gamepad", &DeviceHint::gamepad)
        .Field("touch", &DeviceHint::touch)
        .Field("touchOnly", &DeviceHint::touchOnly);
}

void DeviceHint::OnEnable() {
    Show();
}

void DeviceHint::Update() {
    Show();
}

void DeviceHint::Show() {
    const Input::Device device = Input::LastDevice();
    // Any device other than gamepad or touch gets the keyboard text.
    const std::string& wanted = device == Input::Device::Gamepad ? gamepad
                                : device == Input::Device::Touch ? touch
                                                                 : keyboard;
    // Compared first so that SetText runs only on a change.
    if (auto* text = GetComponent<Text>(); text && text->text != wanted)
        text->SetText(wanted);
    for (const Ref<GameObject>& object : touchOnly)
        if (object && object->ActiveSelf() != (device == Input::Device::Touch))
            object->SetActive(device == Input::Device::Touch);
}

} // namespace engine
