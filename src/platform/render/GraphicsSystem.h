#pragma once
#include "platform/core/EdgeInsets.h"
#include "platform/core/WorldSystem.h"
#include "platform/render/EventPump.h"
#include "platform/render/GpuResources.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/GraphicsContextStart.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ScreenshotWriter.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>

namespace bramble {

class World;
class Renderer;
struct PlatformOptions;

// The window and the 3D renderer of a world; installed when PlatformOptions::graphics is set.
// render() draws the scene of the main camera into the back buffer. Systems added after this one
// (the interface) draw on top in their own render(). After render() the default framebuffer is
// bound with a full-window viewport, depth test, culling and blending off, no program or vertex
// array bound. The app calls present() after World::step(); screenshot() reads the same picture.
// Headless, the context is made on a worker thread (GraphicsContextStart) and waited for by the
// first call that needs it: a frame drawn, a picture read, context(), renderer() or error().
// A lost GPU context (checked in pumpEvents, once a frame) holds the world still while every owner
// of GL objects in resources() rebuilds them in the new or restored context. A browser that gives
// no context back within kGiveUpSeconds gets the app's pause (the game saves) and a reload.
class GraphicsSystem final : public WorldSystem {
  public:
    GraphicsSystem(World& world, const PlatformOptions& options);
    ~GraphicsSystem() override;

    GraphicsContext* context() { return ready() ? context_.get() : nullptr; } // null if none could be made
    Renderer* renderer() { return ready() ? renderer_.get() : nullptr; }
    const std::string& error() {
        ready();
        return error_;
    }

    void render() override;
    void present();
    // Whether frames are drawn. Headless runs that only want an occasional picture switch drawing on
    // for the frames they keep; the interface honours it too.
    bool drawing() const { return drawing_; }
    void setDrawing(bool on) { drawing_ = on; }
    // The last rendered frame to a PNG file; false (and a log line) when it can't be written.
    bool screenshot(const std::string& path);
    // The same picture, read now and written on a worker thread. False (and a log line) when there
    // is no picture to read, or when an earlier one given this way could not be written.
    bool screenshotLater(const std::string& path);
    // Waits for the pictures still being written; false (and log lines) if any could not be.
    bool finishScreenshots();
    // Pictures asked for that were not written, whole, in this run (each is also a log line).
    int failedScreenshots() const { return failedScreenshots_; }
    // Logs and counts a picture that could not be written; false.
    bool screenshotFailed(const std::string& error);
    const RenderStats& stats() const;

    // Window events into the world (see EventPump); false once the window was asked to close.
    // Watches the context first: see above.
    bool pumpEvents();

    // The context's GL objects' owners; shared, as the interface's renderer may outlive this system.
    const std::shared_ptr<GpuResources>& resources() const { return resources_; }
    bool contextLost() const { return lost_; }
    static constexpr double kGiveUpSeconds = 5;
    bool quitRequested() const { return events_.quitRequested(); }

  private:
    int failedScreenshots_ = 0;
    bool ready(); // waits for the context if it is still being made; false if there is none
    void watchContext();
    void giveUp(const std::string& error);
    void refreshSafeInsets(); // after the screen changed size (a rotation changes the insets too)

    World& world_;
    std::string assetDir_;
    std::shared_ptr<GraphicsContextStart> starting_; // until the context is taken
    std::unique_ptr<GraphicsContext> context_;
    std::shared_ptr<GpuResources> resources_ = std::make_shared<GpuResources>();
    std::unique_ptr<Renderer> renderer_;
    EventPump events_;
    ScreenshotWriter writer_;
    std::string error_;
    bool drawing_ = true;
    bool lost_ = false, gaveUp_ = false, pausedForLoss_ = false;
    size_t keptBytes_ = 0;   // what the owners kept on the CPU when it was lost
    double waitedSince_ = 0; // while lost: when the wait for the context began, or the page came back
    std::optional<EdgeInsets> safeInsets_; // from the options, in place of the device's
    glm::vec2 insetsScreen_{-1};           // the screen size the insets were read for
};

// The world's window events, when it has a window; a world without one never quits this way.
bool pumpEvents(World& world);

} // namespace bramble
