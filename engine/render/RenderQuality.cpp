#include "engine/render/RenderQuality.h"

#include "engine/services/Device.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// From "very low" to "ultra". The settings screen offers levels 2, 3 and 4.
// Level 3, the default, keeps 60 frames a second on two cores of a software
// rasteriser with the sun's shadows: the scene at half the window's size, lit
// per vertex, shadows from a 512 map (6 cm texels; with a 1024 map the
// schoolyard's frames took 42% longer than without shadows, with 512 19%)
// compared at the nearest texel
// and looked up only where a caster can shade (see ShadowPass::Shades). From
// level 4 on the shadows are soft (four bilinear comparisons per pixel from
// a 2048 map), the scene is multisampled and lit per pixel.
const std::array<RenderQuality, Device::QualityLevelCount> kLevels = {{
    {0.4f, 1, 0, 1, 40.0f},
    {0.4f, 1, 0, 1, 60.0f},
    {0.45f, 1, 0, 1, 80.0f},
    {0.5f, 1, 512, 1, 120.0f},
    {0.85f, 4, 2048, 4, 250.0f, true},
    {1.0f, 4, 2048, 4, 1000.0f, true},
}};

} // namespace

const RenderQuality& RenderQuality::ForLevel(int level) {
    return kLevels[size_t(std::clamp(level, 0, Device::QualityLevelCount - 1))];
}

} // namespace engine
