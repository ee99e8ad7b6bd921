#pragma once
#include "platform/core/Handle.h"

#include <string>
#include <vector>

namespace bramble {

class World;
class SceneObject;
class TextLabel;

// What --stats shows: the CPU time of every frame (the world's step, drawing included) and the
// draw calls of the scene and the interface, gathered per stage of a level. At each stage's end
// one line goes to the standard error (the times differ between runs, the report lines must not);
// in a window (and in screenshots) the current stage's figures also show in the top-left corner.
class FrameStats {
  public:
    explicit FrameStats(bool overlay) : overlay_(overlay) {}
    // Called once a frame, after the world's step, with how long the step took; a frame that was
    // not drawn only moves the stage on (its time and draw calls would say nothing of drawing).
    void frame(World& world, double stepMs, bool drawn = true);
    // Ends the stage being measured (at the end of the run).
    void finish();

    struct Summary {
        double p50 = 0, p99 = 0, max = 0;
        int frames = 0, drawCalls = 0, interfaceDrawCalls = 0;
    };
    Summary summary() const;
    // "Level_5 stage 3: 412 frames, p50 0.42 ms, p99 1.10 ms, max 2.31 ms, 38 draw calls (interface 8)"
    std::string line() const;

  private:
    void begin(const std::string& scene, int stage);
    void showOverlay(World& world);

    bool overlay_;
    std::string scene_;
    int stage_ = -1;
    std::vector<double> times_;
    int drawCalls_ = 0, interfaceCalls_ = 0; // the worst frame of the stage, and its interface share
    Handle<TextLabel> label_;
};

} // namespace bramble
