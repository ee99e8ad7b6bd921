#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <vector>

namespace bramble {

// A bridge inside a stage's root. Once the stage is clear the camera waits at dollyPos while the
// player hits every point with seeds; then the bridge grows across and the camera goes on.
class VineBridge : public Component {
    BRAMBLE_COMPONENT(VineBridge)
  public:
    // Where the camera waits; 0 means one unit beyond where it stands.
    float dollyPos = 0;

    static void declareSettings(Settings<VineBridge>& s) {
        s.add("dollyPos", &VineBridge::dollyPos)
            .add("bridge", &VineBridge::bridge)
            .add("bridgePoint", &VineBridge::bridgePoint);
    }

    // Makes the points hittable (and shows their hints in the first levels). A bridge with no points
    // has nothing to wait for: it grows as soon as the camera has reached it.
    void InitializeBridge();
    // A seed struck the point `obj`.
    void HitPoint(SceneObject& obj);
    int pointCount() const { return int(bridgePoint.size()); }
    const std::vector<Handle<SceneObject>>& points() const { return bridgePoint; }

  protected:
    void onStart() override { pointsCount = int(bridgePoint.size()); }

  private:
    Routine ActivateBridge();
    Routine CompleteOnArrival();
    bool showHints() const;

    Handle<SceneObject> bridge;
    std::vector<Handle<SceneObject>> bridgePoint;
    int pointsCount = 0;
};

} // namespace bramble
