#pragma once
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Values.h"

namespace bramble {

// The settings of a crawling vine's growth (VineShape.h grows it), one set for the components that
// grow vines: the shooter and the vine test bench. Each has its own point template: the shooter's
// comes from the vine style, the bench's from its file.
struct VineGrowth {
    Handle<SceneObject> vineHolder; // what points hang from when they don't cling to what they struck
    int numberOfObjects = 30;       // points per branch at the most
    int numberOfBranches = 7;
    float spreadInterval = 0.05f; // seconds from one point of a branch to the next
    int turnEvery = 3;            // points from one turn of a branch to the next
    float offset = 0.05f;         // how far ahead of a point the next one is looked for
    float rotationSpreadDeg = 20; // a turn's largest angle either way
    LayerMask layer;              // the surfaces vines grow over

    // Declares the settings above from vineHolder on, as settings of T (which derives from this).
    template <class T> static void declareSettings(Settings<T>& s) {
        s.add("vineHolder", of<T>(&VineGrowth::vineHolder))
            .add("numberOfObjects", of<T>(&VineGrowth::numberOfObjects), SettingRange::between(0, 10000))
            .add("numberOfBranches", of<T>(&VineGrowth::numberOfBranches), SettingRange::between(0, 1000))
            .add("spreadInterval", of<T>(&VineGrowth::spreadInterval), SettingRange::atLeast(0))
            .add("turnEvery", of<T>(&VineGrowth::turnEvery))
            .add("offset", of<T>(&VineGrowth::offset))
            .add("rotationSpreadDeg", of<T>(&VineGrowth::rotationSpreadDeg))
            .add("layer", of<T>(&VineGrowth::layer));
    }

  private:
    template <class T, class M> static M T::*of(M VineGrowth::*m) { return m; }
};

} // namespace bramble
