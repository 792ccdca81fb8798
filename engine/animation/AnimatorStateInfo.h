#pragma once

#include <string>
#include <string_view>

namespace engine {

// Where an animator stands in one state: which state, how far through it
// (looped states count their loops in the integer part; one-shot states stop
// at 1), and the state's own settings.
struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    int layer = 0;

    bool IsName(std::string_view stateName) const { return name == stateName; }
};

} // namespace engine
