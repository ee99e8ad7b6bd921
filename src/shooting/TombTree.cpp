#include "shooting/TombTree.h"

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace bramble {

float TombTree::hueAt(double t) {
    double phase = t - 2.0 * std::floor(t / 2.0); // 0..2, also for negative t
    return float(phase <= 1.0 ? phase : 2.0 - phase);
}

void TombTree::onUpdate() {
    Color hue = Color::fromHSV(hueAt(world().time().time() * double(speed)), 1, 1);
    for (size_t i = 0; i < foliage.size(); ++i) {
        MeshRenderer* r = foliage[i].get();
        if (!r) continue;
        float f = factorOf(i);
        // material() is the renderer's own copy, made on first use.
        if (MaterialRef m = r->material())
            m->setColor("_Color", Color(hue.r * f, hue.g * f, hue.b * f, hue.a * f));
    }
}

} // namespace bramble
