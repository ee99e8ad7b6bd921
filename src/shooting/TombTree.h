#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

#include <vector>

namespace bramble {

// A tomb tree's foliage sweeping the rainbow and back; the second renderer is the darker one. The hue
// follows game time, so every tree of a speed shows the same colours at the same moment: their
// foliage shares one tinted copy of its material per brightness, and all trees draw in a few batches.
class TombTree : public Component {
    BRAMBLE_COMPONENT(TombTree)
  public:
    std::vector<Handle<MeshRenderer>> foliage;
    float speed = 1; // game time is multiplied by it: at 1, red to violet and back takes 2 s

    static void declareSettings(Settings<TombTree>& s) {
        s.add("foliage", &TombTree::foliage).add("speed", &TombTree::speed, SettingRange::above(0));
    }

    // The hue at a moment: a triangle wave, 0 to 1 and back every 2 units of t.
    static float hueAt(double t);
    // How bright the renderer at `index` shows the hue.
    static float factorOf(size_t index) { return index == 1 ? 0.6f : 2.0f; }

  protected:
    void onUpdate() override;

  private:
    std::vector<MaterialRef> tints_; // by foliage index
};

} // namespace bramble
