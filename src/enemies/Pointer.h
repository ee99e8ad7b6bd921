#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace bramble {

class CeillingGrabber;

// An onboarding pointer over a ceiling grabber in the first levels; gone for good once its
// target has been used.
class Pointer : public Component {
    BRAMBLE_COMPONENT(Pointer)
  public:
    Handle<CeillingGrabber> grabber; // may be empty
    glm::vec3 vector{0};             // its x and z place objectToMove
    Handle<SceneObject> objectToMove;

    static void declareSettings(Settings<Pointer>& s);

  protected:
    void onCreate() override;
    void onUpdate() override;
};

} // namespace bramble
