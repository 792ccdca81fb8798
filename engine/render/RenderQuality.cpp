#include "engine/render/RenderQuality.h"

#include "engine/services/Device.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// From "very low" to "ultra". The settings screen offers levels 2, 3 and 4.
// Level 3, the default, is sized for two cores of a software rasteriser:
// the scene at 0.6 of the window and a small shadow map with one bilinear
// comparison per pixel, lit per vertex. Multisampling and lighting per pixel
// start at level 4.
const std::array<RenderQuality, Device::QualityLevelCount> kLevels = {{
    {0.5f, 1, 0, 1, 40.0f},
    {0.5f, 1, 0, 1, 60.0f},
    {0.5f, 1, 0, 1, 80.0f},
    {0.6f, 1, 512, 1, 120.0f},
    {0.85f, 4, 2048, 4, 250.0f, true},
    {1.0f, 4, 2048, 4, 1000.0f, true},
}};

} // namespace

const RenderQuality& RenderQuality::ForLevel(int level) {
    return kLevels[size_t(std::clamp(level, 0, Device::QualityLevelCount - 1))];
}

} // namespace engine
