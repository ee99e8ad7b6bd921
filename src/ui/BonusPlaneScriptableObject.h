#pragma once
#include "platform/core/Settings.h"
#include "platform/core/Values.h"

#include <cstdint>
#include <string>

namespace bramble {

enum class PlantType : int32_t { Flower = 0, Tree = 1 };

// One bonus plant: the tomb tree it unlocks and the picture the interface shows while it is earned
// and offered.
class BonusPlaneScriptableObject : public DataAsset {
  public:
    PlantType plantType = PlantType::Flower; // stored only; every bonus plant unlocks a tomb tree
    int ID = 0;                              // index into the tomb tree catalogue
    std::string sprite;                      // picture name in assets/ui/

    static void declareSettings(Settings<BonusPlaneScriptableObject>& s) {
        s.add("plantType", &BonusPlaneScriptableObject::plantType, {"Flower", "Tree"});
        s.add("ID", &BonusPlaneScriptableObject::ID);
        s.add("sprite", &BonusPlaneScriptableObject::sprite);
    }
};

} // namespace bramble
