#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"
#include "shooting/VineGrowth.h"
#include "shooting/VinePointPool.h"

namespace bramble {

class TextLabel;

// The vine test bench: every tap grows a vine where it strikes, with no seed, enemy or level around
// it, and a label shows how many vine points are alive. Its growth is the shooter's, with a
// visible root, a single leaf template and no flowers or leg grabbers.
class SpawnManyObjects : public Component, public VineGrowth {
    BRAMBLE_COMPONENT(SpawnManyObjects)
  public:
    TemplateRef pointObj;
    TemplateRef leavesObj;
    Handle<TextLabel> numberOfPoints;
    int prevNumberOfPoints = 0;
    int currentCountOfPoints = 0; // every point created, root included, less every point removed

    static constexpr float kTapDistance = 50.0f;

    static void declareSettings(Settings<SpawnManyObjects>& s);

    // A vine where the pointer's ray strikes; nothing when it strikes nothing.
    Routine VineSequence();
    // Its policy for the growth (VineGrower.h): points cling to limbs only, grow anywhere, sprout
    // the one leaf 4 times in 10, and are counted.
    bool clingsTo(const SceneObject* struck) const;
    bool mayGrowAt(glm::vec3, bool) const { return true; }
    void sproutAt(SceneObject& point, bool clings);
    VinePointPool vinePoints; // every style this grower has grown
    void countPoint(int change) { currentCountOfPoints += change; }

  protected:
    void onStart() override;
    void onUpdate() override;
};

} // namespace bramble
