#pragma once
#include "platform/core/Component.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/DollyTrack.h"

namespace bramble {

// Rides a dolly track: every frame, after tweens (the camera rig phase), puts its object at
// `pathPosition` on the track, looking at `lookAt` when set, else along the track when
// `alignToPath`. The game moves the camera by tweening pathPosition.
class DollyCart : public Component {
    BRAMBLE_COMPONENT(DollyCart)
  public:
    Handle<DollyTrack> track;
    float pathPosition = 0;
    Handle<SceneObject> lookAt;
    bool alignToPath = true;

    static void declareSettings(Settings<DollyCart>& s) {
        s.add("track", &DollyCart::track)
            .add("pathPosition", &DollyCart::pathPosition)
            .add("lookAt", &DollyCart::lookAt)
            .add("alignToPath", &DollyCart::alignToPath);
    }

    // Puts the object on the track now (the rig calls this each frame).
    void place();

  protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace bramble
