#pragma once

namespace engine {

// A new 2D texture of 8-bit RGBA pixels (null: left undefined), filtered
// linearly and clamped at its edges; it is left bound. Rows are read with
// the unpack state as it stands.
unsigned MakeRgbaTexture(int width, int height, const void* rgba);

} // namespace engine
