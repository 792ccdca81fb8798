#pragma once

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <exception>

namespace engine {

// Runs one lifecycle call of an object; an exception it throws is logged
// with the call and the object's name, and the frame goes on.
template <class F>
void GuardedCall(const Object& where, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("World: {} of {} failed: {}", what, where.GetName(), e.what());
    }
}

} // namespace engine
