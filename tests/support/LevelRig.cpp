#include "support/LevelRig.h"

#include "game/GameModule.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/core/TypeRegistry.h"

namespace bramble::testing {

LevelRig::LevelRig(bool withLevelManager, PlatformOptions options) : hw_(options) {
    registerGameTypes(TypeRegistry::global());
    hw_->openScene("Boot", [withLevelManager](Scene& scene, std::string&) {
        SceneObject* game = scene.createObject("Game");
        game->addComponent<GameSession>()->testMode = true;
        if (withLevelManager) game->addComponent<LevelManager>();
        return true;
    });
    hw_.frames(1);
}

GameSession& LevelRig::session() const {
    return *GameSession::Instance.get();
}
LevelManager* LevelRig::levelManager() const {
    return LevelManager::Instance.get();
}

void LevelRig::openLevel(const std::string& name, std::function<void(Scene&)> build) {
    // A name names one level: opening it again loads the builder it was first given.
    if (!hw_->sceneRegistry().byName(name))
        hw_->sceneRegistry().add(name, [build = std::move(build)](Scene& scene, std::string&) {
            build(scene);
            return true;
        });
    hw_->loadScene(name);
    hw_.frames(2); // the load after the first frame, the starts at the beginning of the next
}

double LevelRig::runUntil(const std::function<bool()>& done, double limit) {
    double start = now();
    while (now() - start <= limit) {
        if (done()) return now() - start;
        hw_.frames(1);
    }
    return done() ? now() - start : -1.0;
}

} // namespace bramble::testing
