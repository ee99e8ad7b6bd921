#include "shooting/VinePointPool.h"

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

#include <typeinfo>

namespace bramble {

SceneObject* VinePointPool::take(World& world, const TemplateRef& style, const glm::vec3& position,
                                 const glm::quat& rotation) {
    if (!style) return world.instantiate(style, position, rotation);
    Style* s = nullptr;
    for (Style& known : styles_)
        if (known.style == style) s = &known;
    if (!s) {
        // The first point of a style is a fresh copy: what later ones are set back to.
        SceneObject* fresh = world.instantiate(style, position, rotation);
        if (!fresh) return nullptr;
        Style& added = styles_.emplace_back();
        added.style = style;
        added.kept = snapshot(*fresh, added.parts);
        return fresh;
    }
    while (!s->parked.empty()) {
        SceneObject* p = s->parked.back().get();
        s->parked.pop_back();
        if (!p || p->destroyRequested()) continue;
        // Parked in a scene that is no longer the one points are made in.
        if (p->scene() != world.activeScene()) {
            p->destroy();
            continue;
        }
        size_t next = 0;
        if (!restore(s->parts, next, *p)) {
            p->destroy();
            continue;
        }
        // As World::instantiate places a fresh root, so that parenting it later keeps the same bits.
        p->setParent(nullptr, false);
        p->setPosition(position);
        p->setRotation(rotation);
        return p;
    }
    return world.instantiate(style, position, rotation);
}

void VinePointPool::give(const Template* style, SceneObject& point) {
    for (Style& s : styles_)
        if (s.style.get() == style && s.kept) {
            if (SceneObject* holder = shelf(point.world()); holder && holder->scene() == point.scene()) {
                point.setParent(holder, false); // switched off with the shelf: no drawing, no hooks
                s.parked.push_back(point.handle());
                return;
            }
            break;
        }
    point.destroy();
}

size_t VinePointPool::parked() const {
    size_t n = 0;
    for (const Style& s : styles_)
        for (const Handle<SceneObject>& h : s.parked)
            n += h.get() != nullptr;
    return n;
}

SceneObject* VinePointPool::shelf(World& world) {
    SceneObject* holder = shelf_.get();
    if (holder && holder->scene() == world.activeScene() && !holder->destroyRequested()) return holder;
    if (holder) holder->destroy(); // with the points parked in the old scene
    holder = world.createObject("VinePointPool");
    holder->setActive(false);
    shelf_ = holder->handle();
    return holder;
}

bool VinePointPool::snapshot(const SceneObject& o, std::vector<Part>& parts) {
    Part& part = parts.emplace_back();
    part.name = o.name;
    part.tag = o.tag;
    part.layer = o.layer();
    part.active = o.activeSelf();
    part.position = o.localPosition();
    part.rotation = o.localRotation();
    part.scale = o.localScale();
    part.children = o.childCount();
    for (const auto& owned : o.components()) {
        const Component& c = *owned;
        // Only renderers are known to come back whole; anything else keeps its style copied.
        if (typeid(c) != typeid(MeshRenderer)) return false;
        auto& r = static_cast<const MeshRenderer&>(c);
        if (r.hasOwnMaterial()) return false;
        parts.back().renderers.push_back(
            {r.enabled(), r.meshName, r.sharedMaterial(), r.visible(), r.castShadows(), r.receiveShadows()});
    }
    for (const SceneObject* child : o.children())
        if (!snapshot(*child, parts)) return false;
    return true;
}

bool VinePointPool::restore(const std::vector<Part>& parts, size_t& next, SceneObject& o) {
    if (next >= parts.size()) return false;
    const Part& part = parts[next++];
    const auto& components = o.components();
    if (o.childCount() != part.children || components.size() != part.renderers.size()) return false;
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (typeid(c) != typeid(MeshRenderer) || c.destroyRequested()) return false;
        auto& r = static_cast<MeshRenderer&>(c);
        const Part::Look& look = part.renderers[i];
        if (r.meshName != look.meshName) r.setMesh(look.meshName);
        if (r.sharedMaterial() != look.material || r.hasOwnMaterial()) r.setSharedMaterial(look.material);
        r.setVisible(look.visible);
        r.setCastShadows(look.castShadows);
        r.setReceiveShadows(look.receiveShadows);
        r.setEnabled(look.enabled);
    }
    if (o.name != part.name) o.name = part.name;
    if (o.tag != part.tag) o.tag = part.tag;
    o.setLayer(part.layer);
    o.setActive(part.active);
    o.setLocalPosition(part.position);
    o.setLocalRotation(part.rotation);
    o.setLocalScale(part.scale);
    for (SceneObject* child : o.children())
        if (!restore(parts, next, *child)) return false;
    return true;
}

} // namespace bramble
