#pragma once

namespace engine {

// What one quality level draws. Level 0 is the cheapest; the UI is always
// drawn at the window's full resolution whatever the level.
struct RenderQuality {
    // The fraction of the window's width and height the 3D scene is drawn at
    // before it is stretched onto the window.
    float renderScale = 1.0f;
    // Samples per pixel of the 3D scene (1: no multisampling).
    int samples = 1;
    // Texels per side of the sun's shadow map; 0 draws no shadows.
    int shadowMapSize = 0;
    // Comparisons per shadow lookup: 1 compares the nearest texel (hard
    // edges, the cheap one), 4 are each a bilinear 2x2 comparison (soft).
    int shadowTaps = 1;
    // Meshes farther than this from the camera (metres) are not drawn.
    float drawDistance = 1000.0f;
    // Lighting worked out per pixel rather than per vertex (shadows are per pixel either way).
    bool perPixelLighting = false;

    // The settings of a level, clamped into 0..Device::QualityLevelCount - 1.
    static const RenderQuality& ForLevel(int level);
};

} // namespace engine
