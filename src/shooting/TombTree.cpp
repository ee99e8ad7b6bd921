#include "shooting/TombTree.h"

#include "platform/core/World.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <cstdio>

namespace bramble {

float TombTree::hueAt(double t) {
    double phase = t - 2.0 * std::floor(t / 2.0); // 0..2, also for negative t
    return float(phase <= 1.0 ? phase : 2.0 - phase);
}

void TombTree::onUpdate() {
    Color hue = Color::fromHSV(hueAt(world().time().time() * double(speed)), 1, 1);
    auto* materials = world().service<MaterialLibrary>();
    tints_.resize(foliage.size());
    for (size_t i = 0; i < foliage.size(); ++i) {
        MeshRenderer* r = foliage[i].get();
        if (!r) continue;
        float f = factorOf(i);
        MaterialRef& tint = tints_[i];
        if (!tint || r->sharedMaterial() != tint) { // first frame, or the material was swapped
            char tag[64];
            std::snprintf(tag, sizeof tag, "tomb tree %a x%a", double(speed), double(f));
            tint = materials && r->sharedMaterial() ? materials->sharedCopy(r->sharedMaterial(), tag)
                                                    : r->material();
            r->setSharedMaterial(tint);
        }
        // Trees sharing the copy set the same colour; only the first of the frame writes it.
        Color c(hue.r * f, hue.g * f, hue.b * f, hue.a * f);
        if (tint->color() != c) tint->setColor("_Color", c);
    }
}

} // namespace bramble
