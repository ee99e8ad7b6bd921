#pragma once
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "game/SocialInitializer.h"
#include "game/VineScriptableObj.h"
#include "platform/core/Scene.h"
#include "support/HeadlessWorld.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <variant>

namespace bramble::testing {

// An empty object tree, standing in for a catalogue item.
inline TemplateRef placeholderTemplate(const std::string& name) {
    return std::make_shared<CodeTemplate>(
        name, [name](Scene& s, SceneObject* parent) { return s.createObject(name, parent); });
}

// Catalogues of 4 vine styles, 4 flowers (the first empty) and 5 tomb trees.
inline void fillCatalogues(GameSession& gs, int vines = 4, int flowers = 4, int tombs = 5) {
    for (int i = 0; i < vines; ++i) {
        auto v = std::make_shared<VineScriptableObj>();
        v->assetName = "Vine_" + std::to_string(i);
        v->vineGO = placeholderTemplate("VinePoint_" + std::to_string(i));
        gs.vineSO.push_back(v);
    }
    for (int i = 0; i < flowers; ++i)
        gs.flowerGO.push_back(i == 0 ? nullptr : placeholderTemplate("Flower_" + std::to_string(i)));
    for (int i = 0; i < tombs; ++i)
        gs.tombGO.push_back(placeholderTemplate("Tomb_" + std::to_string(i)));
}

// A headless game: "Boot" at index 0 with the game state, the level manager and the social
// initialiser, then Level_1..Level_N, each with one marker object "Level_N root".
class GameWorld {
  public:
    using Designer = std::function<void(Scene&, GameSession&, LevelManager&)>;

    explicit GameWorld(int levels = 5, Designer designer = {}) : levels_(levels) {
        h->sceneRegistry().add("Boot", [this, designer](Scene& s, std::string&) {
            auto* gs = s.createObject("GameSession")->addComponent<GameSession>();
            auto* lmObj = s.createObject("LevelManager");
            auto* lm = lmObj->addComponent<LevelManager>();
            lmObj->addComponent<SocialInitializer>();
            fillCatalogues(*gs);
            for (int i = 1; i <= levels_; ++i)
                lm->scenes.push_back("Level_" + std::to_string(i));
            if (designer) designer(s, *gs, *lm);
            return true;
        });
        for (int i = 1; i <= levels; ++i) {
            std::string name = "Level_" + std::to_string(i);
            h->sceneRegistry().add(name, [name, this](Scene& s, std::string& error) {
                if (brokenLevels.count(name)) {
                    error = "a broken level file";
                    return false;
                }
                s.createObject(name + " root");
                if (levelContent) levelContent(s);
                return true;
            });
        }
    }

    // Loads the boot scene; after two frames the saved level is the active scene.
    void boot() {
        h->loadScene(0);
        h.frames(2);
    }
    // The move on to the level the progress names, up to the frame in which it is live.
    void moveOn() {
        manager().NextScene();
        h.frames(1);
    }
    // A won level (no pay, no bonus step) and the move on.
    void winAndMoveOn() {
        manager().WinLevel(0, false);
        moveOn();
    }

    // A device store as a restart after a kill finds it: what the last successful save wrote.
    void restore(const std::map<std::string, MemoryStore::Value, std::less<>>& saved) {
        for (auto& [key, value] : saved)
            std::visit(
                [&, &k = key](auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>)
                        h.store().setInt(k, v);
                    else if constexpr (std::is_same_v<T, float>)
                        h.store().setFloat(k, v);
                    else
                        h.store().setString(k, v);
                },
                value);
    }

    GameSession& session() { return *GameSession::Instance; }
    LevelManager& manager() { return *LevelManager::Instance; }
    std::string activeLevel() { return h->activeScene() ? h->activeScene()->name() : ""; }

    HeadlessWorld h;
    std::function<void(Scene&)> levelContent; // extra objects in every level scene
    std::set<std::string> brokenLevels;       // levels whose files fail to load

  private:
    int levels_;
};

} // namespace bramble::testing
