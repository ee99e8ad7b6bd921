#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"
#include "shooting/VineGrowth.h"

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
    Routine BranchSpread(Handle<SceneObject> go, glm::vec3 rotationOff);
    SceneObject* GrowPoint(SceneObject& base, glm::vec3 rotationOffset, float scaleDecline);
    void PointScaleSequence(SceneObject& pointObjTransform, float scaleMult);
    void LeavesGrowSequence(SceneObject& point, glm::quat rotation, bool parent);
    void ClearPoint(SceneObject& point);
    // A counted point, under the limb it struck or under vineHolder.
    SceneObject* placePoint(glm::vec3 at, glm::quat rotation, SceneObject* struck);
    bool clingsTo(const SceneObject* struck) const;
    bool sproutsLeaf();

  protected:
    void onStart() override;
    void onUpdate() override;
};

} // namespace bramble
