#include "shooting/SeedGun.h"

#include "game/GameSession.h"
#include "game/VineScriptableObj.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/services/AdNetwork.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "shooting/ProjectileShooter.h"

#include <cmath>

namespace bramble {

float SeedGun::bannerShare(float bannerHeight, glm::vec2 screen) const {
    if (bannerHeight <= 0 || screen.y <= 0) return 0;
    // The banner is measured in canvas units; every canvas of the game shares their scale.
    const Canvas* canvas = world().findComponent<Canvas>();
    float canvasHeight = canvas ? canvas->canvasSize(screen).y : 1920; // the reference height
    return bannerHeight / canvasHeight;
}

void SeedGun::place() {
    SceneObject* parent = object().parent();
    Camera* cam = parent ? parent->getComponent<Camera>() : nullptr;
    AdNetwork* ads = world().service<AdNetwork>();
    float banner = ads ? ads->bannerHeight() : 0;
    if (!cam || (cam->aspect() == placedAspect_ && banner == placedBanner_)) return;
    placedAspect_ = cam->aspect();
    placedBanner_ = banner;
    // A banner at the bottom edge would cover the hand: the gun rests that much higher.
    float y = corner.y + bannerShare(banner, cam->screenSize());
    float t = std::tan(glm::radians(cam->verticalFieldOfView(placedAspect_)) * 0.5f);
    glm::vec3 through{(2 * corner.x - 1) * t * placedAspect_, (2 * y - 1) * t, 1};
    glm::vec3 at = glm::normalize(through) * distance;
    object().setLocalPosition(at);
    // At rest it points at the middle of the view, a short way on, so its side shows.
    object().setLocalRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0, 0, 2.5f) - at), glm::vec3(0, 1, 0)));
    // The recoil kicks back from, and returns to, where the gun now rests.
    if (GameSession* gs = GameSession::Instance.get())
        if (ProjectileShooter* shooter = gs->shooter.get()) shooter->setPistolRest(at);
}

void SeedGun::onUpdate() {
    GameSession* gs = GameSession::Instance.get();
    if (!lowered_) place();
    if (!gs) return;
    if (auto style = gs->FetchVineSO(); style && style->assetName != shownStyle_) {
        // Remembered even when no entry matches; the pod then keeps its material.
        shownStyle_ = style->assetName;
        for (size_t i = 0; i < styles.size() && i < materials.size(); ++i)
            if (styles[i] == shownStyle_ && pod) pod->setSharedMaterial(materials[i]);
    }
    ProjectileShooter* shooter = gs->shooter.get();
    if (lowered_ || !shooter || shooter->enabled()) return;
    lowered_ = true;
    glm::vec3 to = object().localPosition() - glm::vec3(0, lowerBy, 0);
    if (TweenSystem* tweens = TweenSystem::of(world()))
        tweens->moveLocal(object(), to, lowerSeconds).setEase(Ease::InBack);
    else
        object().setLocalPosition(to);
}

} // namespace bramble
