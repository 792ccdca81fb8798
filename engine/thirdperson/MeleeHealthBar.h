#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class TypeBuilder;

class Image;

// Shows the health of the first fighter of a team as the fill of the filled
// image on its object: full at full health, empty when down.
class MeleeHealthBar final : public Behaviour {
public:
    int team = 0;

    static void Reflect(TypeBuilder<MeleeHealthBar>& t);

    void Awake() override;
    void LateUpdate() override;

private:
    Ref<Image> _image;
};

} // namespace engine
