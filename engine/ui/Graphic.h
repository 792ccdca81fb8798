#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace engine {

class RectTransform;
template <class T>
class TypeBuilder;

// Something drawn in its RectTransform's rect. Later graphics draw above
// earlier ones; a raycast target also catches the pointer there, which stops
// it from reaching anything below.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // The look of a Selectable's state, multiplied into color; not saved.
    Color tint = Color::White();

    Color DrawColor() const;
    RectTransform* GetRectTransform() const;

    void Awake() override;

    static void Reflect(TypeBuilder<Graphic>& t);
};

} // namespace engine
