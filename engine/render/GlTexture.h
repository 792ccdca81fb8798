#pragma once

namespace engine {

// A new 2D texture of 8-bit RGBA pixels (null: left undefined), filtered
// linearly and clamped at its edges; it is left bound. Rows are read with
// the unpack state as it stands.
unsigned MakeRgbaTexture(int width, int height, const void* rgba);

// A new 2D texture of white texels whose coverage is one byte each (null:
// left undefined): kept as a single channel, sampled as white with that
// channel's alpha, a quarter of RGBA's memory. Clamped at its edges, filtered
// linearly or by the nearest texel; left bound.
unsigned MakeCoverageTexture(int width, int height, const void* alpha, bool nearest);

} // namespace engine
