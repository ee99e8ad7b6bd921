#pragma once
#include <cstdint>

namespace bramble {

// What one frame cost the GPU front end; reset at the start of every render.
struct RenderStats {
    int drawCalls = 0;         // every draw call of the frame (sky, shadows, meshes, lines, particles)
    int meshDrawCalls = 0;     // draw calls of mesh batches in the main pass
    int shadowDrawCalls = 0;   // draw calls of the shadow pass
    int instances = 0;         // mesh copies drawn in the main pass
    int64_t triangles = 0;     // triangles submitted in all passes
    int uploadedInstances = 0; // copies written to instance buffers (unchanged ones stay on the GPU)
    double prepareMs = 0;      // CPU time to gather, batch and upload the copies (no driver work)
    double renderMs = 0;       // the whole render call, the driver's work on the calls included
};

} // namespace bramble
