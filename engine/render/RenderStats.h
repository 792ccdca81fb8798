#pragma once

namespace engine {

// What the renderer did in a frame, over every view it drew.
struct RenderStats {
    int drawCalls = 0;
    int drawn = 0;     // renderers drawn
    int culled = 0;    // renderers left out as outside the view
    int instanced = 0; // renderers drawn in a call with others
    int shadowed = 0;  // renderers drawn with the shadow map looked up

    RenderStats& operator+=(const RenderStats& o) {
        drawCalls += o.drawCalls;
        drawn += o.drawn;
        culled += o.culled;
        instanced += o.instanced;
        shadowed += o.shadowed;
        return *this;
    }
};

} // namespace engine
