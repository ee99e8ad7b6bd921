#include "platform/render/RenderModule.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/DollyCart.h"
#include "platform/render/DollyTrack.h"
#include "platform/render/Environment.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/InstancedMesh.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"

namespace bramble {

void registerRenderTypes(TypeRegistry& r) {
    r.registerComponent<Camera>("Camera");
    r.registerComponent<DirectionalLight>("DirectionalLight");
    r.registerComponent<Environment>("Environment");
    r.registerComponent<MeshRenderer>("MeshRenderer");
    r.registerComponent<InstancedMesh>("InstancedMesh");
    r.registerComponent<LineRenderer>("LineRenderer");
    r.registerComponent<ParticleSystem>("ParticleSystem");
    r.registerComponent<DollyTrack>("DollyTrack");
    r.registerComponent<DollyCart>("DollyCart");
}

void installRender(World& w, const PlatformOptions& o) {
    // What there is to draw and the camera rig exist with or without a picture.
    w.addSystem<RenderWorld>();
    // The asset database has to be a service of the world already; without it the library reads
    // from renderAssetDir and no resolver is set.
    auto* db = w.service<AssetDatabase>();
    auto materials = std::make_shared<MaterialLibrary>(db ? db->assetDir() : renderAssetDir(o));
    w.setService(materials);
    if (db) {
        // The resolver is handed to the database, where a strong reference would tie the library's
        // life to the resolver's. The weak one lets the library go first; a lookup after that
        // reports an error and yields null.
        std::weak_ptr<MaterialLibrary> weak = materials;
        db->setMaterialResolver([weak](const std::string& name, std::string& error) -> MaterialRef {
            auto lib = weak.lock();
            if (!lib) {
                error = "material " + name + ": no material library";
                return nullptr;
            }
            return lib->byName(name, error);
        });
    }
    // A headless run that wants no picture makes no GL context at all.
    if (o.graphics) w.addSystem<GraphicsSystem>(w, o);
}

} // namespace bramble
