#pragma once

namespace engine {

// The devices' side of the input service: the window's event pump. The input
// service polls it first in every frame.
class InputFeed {
public:
    virtual ~InputFeed() = default;
    virtual void Poll() = 0;
};

} // namespace engine
