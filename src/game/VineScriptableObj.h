#pragma once
#include "platform/core/Settings.h"
#include "platform/core/Template.h"
#include "platform/core/Values.h"

#include <vector>

namespace bramble {

// One vine style: the template of a vine point and the leaves the growth picks from.
class VineScriptableObj : public DataAsset {
  public:
    TemplateRef vineGO;
    std::vector<TemplateRef> leavesGO;

    static void declareSettings(Settings<VineScriptableObj>& s) {
        s.add("vineGO", &VineScriptableObj::vineGO).add("leavesGO", &VineScriptableObj::leavesGO);
    }
};

} // namespace bramble
