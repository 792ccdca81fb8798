#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// A line or block of UTF-8 text laid out in its rect.
class Text : public Graphic {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    Text() : Graphic(Kind::Text) {}

    std::string text;
    int fontSize = 32;
    Alignment alignment = Alignment::UpperLeft;
    // A content path of a font; empty for the default one.
    std::string font;

    void SetText(std::string value) { text = std::move(value); }

    static void Reflect(TypeBuilder<Text>& t);
};

} // namespace engine
