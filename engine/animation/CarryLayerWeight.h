#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;

class Transform;

// Fades a layer of its object's animator in while a hand holds something and
// out when it holds nothing: an item is held while a hand bone has an active
// child that the rig did not have when this component started.
class CarryLayerWeight final : public Behaviour {
public:
    std::string layer = "Carry";
    float fadeSeconds = 0.25f;

    static void Reflect(TypeBuilder<CarryLayerWeight>& t);

    void Start() override;
    void Update() override;

    bool IsHolding() const;

private:
    std::vector<Ref<Transform>> _rig; // the hands' own children
    Ref<Transform> _hands[2];
    float _weight = 0.0f;
};

} // namespace engine
