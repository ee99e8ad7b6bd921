#include "platform/render/RenderWorld.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DollyCart.h"
#include "platform/render/MeshRenderer.h"

namespace bramble {

void RenderWorld::lateUpdate() {
    // A cart may switch itself or others off while placing; walk a copy.
    auto carts = carts_;
    for (auto* c : carts)
        if (std::find(carts_.begin(), carts_.end(), c) != carts_.end()) c->place();
}

Camera* RenderWorld::mainCamera() const {
    for (auto* c : cameras_)
        if (c->object().compareTag("MainCamera")) return c;
    // Without a tagged camera the first in the list serves.
    return cameras_.empty() ? nullptr : cameras_.front();
}

RenderWorld::~RenderWorld() {
    if (keeper_) keeper_->renderWorldGone();
}

void RenderWorld::add(MeshRenderer* r) {
    if (r->renderIndex_ >= 0) return;
    r->renderIndex_ = int(meshes_.size());
    meshes_.push_back(r);
    changed(r);
}

void RenderWorld::changed(MeshRenderer* r) {
    if (r->changedSlot_ >= 0) return;
    r->changedSlot_ = int(changed_.size());
    changed_.push_back(r);
}

void RenderWorld::takeChanged(std::vector<MeshRenderer*>& out) {
    out.clear();
    for (MeshRenderer* r : changed_)
        if (r) {
            r->changedSlot_ = -1;
            out.push_back(r);
        }
    changed_.clear();
    changedHoles_ = 0;
}

void RenderWorld::remove(MeshRenderer* r) {
    int i = r->renderIndex_;
    if (i < 0 || i >= int(meshes_.size()) || meshes_[size_t(i)] != r) return;
    meshes_[size_t(i)] = meshes_.back();
    meshes_[size_t(i)]->renderIndex_ = i;
    meshes_.pop_back();
    r->renderIndex_ = -1;
    if (r->changedSlot_ >= 0) {
        changed_[size_t(r->changedSlot_)] = nullptr;
        r->changedSlot_ = -1;
        // Nobody may take the list for a long time (a headless run draws no frames, and every vine
        // point joins it): once holes are most of it, drop them, or it grows with every renderer made.
        if (++changedHoles_ > 64 && changedHoles_ * 2 > changed_.size()) {
            std::erase(changed_, nullptr);
            for (size_t k = 0; k < changed_.size(); ++k)
                changed_[k]->changedSlot_ = int(k);
            changedHoles_ = 0;
        }
    }
    if (keeper_) keeper_->released(*r);
}

} // namespace bramble
