#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

#include <cstdint>

namespace engine {

class RectTransform;
template <class T>
class TypeBuilder;

// Something drawn in its RectTransform's rect. Later graphics draw above
// earlier ones; a raycast target also catches the pointer there, which stops
// it from reaching anything below.
class Graphic : public Behaviour {
public:
    // What it is drawn as, fixed by its class, so the draw pass need not try
    // each class in turn. A plain Graphic draws nothing.
    enum class Kind : uint8_t { Plain, Image, Text, RawImage };

    Graphic() = default;

    Color color = Color::White();
    bool raycastTarget = true;
    // The look of a Selectable's state, multiplied into color; not saved.
    Color tint = Color::White();

    Kind GetKind() const { return _kind; }
    Color DrawColor() const;
    RectTransform* GetRectTransform() const;

    void Awake() override;

    static void Reflect(TypeBuilder<Graphic>& t);

protected:
    explicit Graphic(Kind kind) : _kind(kind) {}

private:
    Kind _kind = Kind::Plain;
};

} // namespace engine
