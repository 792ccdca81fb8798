/*
 * Registers the text component's fields and its setter with reflection, under the names that
 * content uses.
 */
#include "engine/ui/Text.h"

#include "engine/serialize/Reflect.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("font", &Text::font)
        .Method("SetText", &Text::SetText);
}

} // namespace engine
