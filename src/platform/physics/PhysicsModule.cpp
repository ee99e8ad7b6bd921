#include "platform/physics/PhysicsModule.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MuscleHitReceiver.h"
#include "platform/physics/Navigation.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/physics/WalkControl.h"

#include <filesystem>

namespace bramble {

void registerPhysicsTypes(TypeRegistry& r) {
    r.registerComponent<PhysicsBody>("PhysicsBody");
    r.registerComponent<BoxCollider>("BoxCollider");
    r.registerComponent<SphereCollider>("SphereCollider");
    r.registerComponent<CapsuleCollider>("CapsuleCollider");
    r.registerComponent<FixedJoint>("FixedJoint");
    r.registerComponent<SpringJoint>("SpringJoint");
    r.registerComponent<ConfigurableJoint>("ConfigurableJoint");
    r.registerComponent<RagdollPuppet>("RagdollPuppet");
    r.registerComponent<MuscleHitReceiver>("MuscleHitReceiver");
    r.registerComponent<WalkControl>("WalkControl");
}

void installPhysics(World& world, const PlatformOptions& options) {
    if (!options.physics) return;
    auto& physics = world.addSystem<PhysicsSystem>(world);
    world.addSystem<Navigation>(world);
    std::string dir = resolveAssetDir(options.assetDir);
    // The asset database's folder, when that service is present, wins over the one from the
    // options.
    if (auto* db = world.service<AssetDatabase>()) dir = db->assetDir();
    std::string path = dir + "/project.json";
    // A missing file is no error: the layers keep their defaults. A faulty one is logged and
    // changes nothing either, because load() replaces all or nothing.
    if (std::filesystem::is_regular_file(path)) {
        std::string error;
        if (!physics.layers().load(path, error)) Log::error(error);
    }
}

} // namespace bramble
