#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace bramble {

class CeillingGrabber;
class CoinBox;

// An onboarding pointer at a ceiling grabber or a coin box in the first levels; gone for good once
// its target has been used.
class Pointer : public Component {
    BRAMBLE_COMPONENT(Pointer)
  public:
    Handle<CeillingGrabber> grabber; // may be empty
    Handle<CoinBox> coinBox;         // may be empty; switched on once it pays out
    glm::vec3 vector{0};             // its x and z place objectToMove
    Handle<SceneObject> objectToMove;

    static void declareSettings(Settings<Pointer>& s);

  protected:
    void onCreate() override;
    void onUpdate() override;
};

} // namespace bramble
