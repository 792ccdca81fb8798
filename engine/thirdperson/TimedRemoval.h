#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// Removes its object `seconds` of game time after it is enabled: destroys it,
// or hides it. Disabling it before then calls the removal off.
class TimedRemoval final : public Behaviour {
public:
    enum class Mode { Destroy, Deactivate };

    float seconds = 1.0f;
    Mode mode = Mode::Destroy;

    static void Reflect(TypeBuilder<TimedRemoval>& t);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Remove();
};

} // namespace engine
