#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

#include <string>

namespace engine {

template <class T>
class TypeBuilder;

// Holds an input button ("Sprint") down while a pointer presses its object,
// released with the pointer or when it is disabled. The first pointer owns it.
class HoldButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string button = "Sprint";

    bool IsHeld() const { return _held; }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDisable() override { Release(); }

    static void Reflect(TypeBuilder<HoldButton>& t);

private:
    void Release();

    bool _held = false;
    int _pointerId = 0;
};

} // namespace engine
