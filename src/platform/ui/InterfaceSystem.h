#pragma once
#include "platform/core/Handle.h"
#include "platform/core/WorldSystem.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiTextureLibrary.h"

#include <functional>
#include <memory>

namespace bramble {

class Button;
class Canvas;
class SceneObject;
class UiGraphic;
class UiRenderer;
class World;

// The interface: lays out every canvas, answers what the pointer is over, turns pointer presses
// into button clicks (in the input phase, so that the frame's components already know whether a
// tap was the interface's), and draws all canvases over the 3D scene. Without graphics it does
// everything but draw, so layout and hit tests run in headless tests.
class InterfaceSystem final : public WorldSystem {
  public:
    InterfaceSystem(World& world, bool graphics, std::string assetDir);
    ~InterfaceSystem() override;

    UiTextureLibrary& textures() { return textures_; }
    glm::vec2 screenSize() const;

    // The topmost pointer target under a point in window pixels (origin bottom-left), or null.
    UiGraphic* raycast(glm::vec2 screenPoint) const;
    bool pointerOverInterface(glm::vec2 screenPoint) const { return raycast(screenPoint) != nullptr; }
    // Whether a tap there would press a button.
    bool pointerOverControl(glm::vec2 screenPoint) const { return pressableButtonAt(screenPoint) != nullptr; }

    // Canvases in drawing order.
    std::vector<Canvas*> canvases() const;
    // Lays out and meshes every visible graphic, in drawing order (no GL needed).
    void buildDrawList(UiDrawList& out);

    void beginFrame() override;
    void render() override;
    int drawCalls() const { return drawCalls_; } // of the last frame, 0 when it drew nothing

    struct Visit {
        SceneObject* object;
        const UiPlacement* placement;
        float alpha;       // product of the fade groups above and at it
        bool blocksInput;  // every group above and at it blocks input
        float canvasScale; // window pixels per canvas unit
    };
    // Calls f for every active object under every canvas, parents before children, in sibling order.
    void visit(const std::function<void(const Visit&)>& f) const;

  private:
    Button* pressableButtonAt(glm::vec2 screenPoint) const;

    World* world_;
    bool graphics_;
    UiTextureLibrary textures_;
    UiMeshBuilder mesh_;
    UiDrawList drawList_;
    std::unique_ptr<UiRenderer> renderer_;
    Handle<Button> held_;
    int drawCalls_ = 0;
};

bool pointerOverInterface(World& world, glm::vec2 screenPoint);
bool pointerOverControl(World& world, glm::vec2 screenPoint);

} // namespace bramble
