#include "enemies/Pointer.h"

#include "enemies/CeillingGrabber.h"
#include "enemies/CoinBox.h"
#include "enemies/Onboarding.h"

namespace bramble {

void Pointer::declareSettings(Settings<Pointer>& s) {
    s.add("grabber", &Pointer::grabber)
        .add("coinBox", &Pointer::coinBox)
        .add("vector", &Pointer::vector)
        .add("objectToMove", &Pointer::objectToMove);
}

void Pointer::onCreate() {
    if (!onboardingPointersShown()) object().setActive(false);
}

void Pointer::onUpdate() {
    if (CeillingGrabber* g = grabber.get(); g && g->isActivated) object().setActive(false);
    if (CoinBox* box = coinBox.get(); box && box->enabled()) object().setActive(false);
    if (SceneObject* o = objectToMove.get()) o->setPosition({vector.x, 0, vector.z});
}

} // namespace bramble
