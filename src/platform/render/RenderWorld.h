#pragma once
#include "platform/core/WorldSystem.h"

#include <cstddef>
#include <vector>

namespace bramble {

class World;
class Camera;
class DirectionalLight;
class Environment;
class MeshRenderer;
class LineRenderer;
class ParticleSystem;
class DollyCart;
class InstancedMesh;

// What there is to draw, kept up to date by the components themselves: each adds itself when it
// becomes active and enabled and leaves when it stops being so (before it can be destroyed), so
// the lists never hold a dead component. Also the camera rig: lateUpdate places every dolly cart.
// Installed in every world, with or without a window.
class RenderWorld final : public WorldSystem {
  public:
    // Who keeps copies of the mesh renderers (the renderer): told synchronously when one leaves,
    // before it can be destroyed.
    struct Keeper {
        virtual void released(MeshRenderer& r) = 0;
        virtual void renderWorldGone() = 0;

      protected:
        ~Keeper() = default;
    };
    ~RenderWorld() override;
    void lateUpdate() override;

    Camera* mainCamera() const;
    DirectionalLight* light() const { return lights_.empty() ? nullptr : lights_.front(); }
    Environment* environment() const { return environments_.empty() ? nullptr : environments_.front(); }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
    const std::vector<InstancedMesh*>& instancedMeshes() const { return instanced_; }
    const std::vector<LineRenderer*>& lines() const { return lines_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

    void add(Camera* c) { cameras_.push_back(c); }
    void remove(Camera* c) { erase(cameras_, c); }
    void add(DirectionalLight* l) { lights_.push_back(l); }
    void remove(DirectionalLight* l) { erase(lights_, l); }
    void add(Environment* e) { environments_.push_back(e); }
    void remove(Environment* e) { erase(environments_, e); }
    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    // Renderers whose own settings changed (or that joined) since the last call, each once.
    void changed(MeshRenderer* r);
    void takeChanged(std::vector<MeshRenderer*>& out);
    size_t changedListSize() const { return changed_.size(); } // holes of those that left included
    void setKeeper(Keeper* k) { keeper_ = k; }
    void add(InstancedMesh* m) { instanced_.push_back(m); }
    void remove(InstancedMesh* m) { erase(instanced_, m); }
    void add(LineRenderer* l) { lines_.push_back(l); }
    void remove(LineRenderer* l) { erase(lines_, l); }
    void add(ParticleSystem* p) { particles_.push_back(p); }
    void remove(ParticleSystem* p) { erase(particles_, p); }
    void add(DollyCart* c) { carts_.push_back(c); }
    void remove(DollyCart* c) { erase(carts_, c); }

  private:
    template <class T> static void erase(std::vector<T*>& v, T* item) { std::erase(v, item); }
    std::vector<Camera*> cameras_;
    std::vector<DirectionalLight*> lights_;
    std::vector<Environment*> environments_;
    std::vector<MeshRenderer*> meshes_;  // each knows its index, so that thousands leave cheaply
    std::vector<MeshRenderer*> changed_; // null where one left
    size_t changedHoles_ = 0;
    Keeper* keeper_ = nullptr;
    std::vector<InstancedMesh*> instanced_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleSystem*> particles_;
    std::vector<DollyCart*> carts_;
};

} // namespace bramble
