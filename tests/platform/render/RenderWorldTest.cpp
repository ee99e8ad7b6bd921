#include "platform/render/RenderWorld.h"
#include "platform/render/MeshRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bramble {
namespace {

// With no one drawing (a headless run), renderers that come and go must not pile up in the list of
// changed ones: every vine point is a renderer, and the list grew by about 80 KB a level. Those
// still there come out whole once someone takes the list.
TEST(RenderWorld, RenderersThatLeaveDoNotPileUpWhileNothingDraws) {
    testing::HeadlessWorld w;
    auto* rw = w->system<RenderWorld>();
    ASSERT_NE(rw, nullptr);
    std::vector<MeshRenderer*> kept;
    for (int i = 0; i < 3; ++i)
        kept.push_back(w.object("Kept" + std::to_string(i))->addComponent<MeshRenderer>());
    for (int batch = 0; batch < 50; ++batch) {
        for (int i = 0; i < 100; ++i)
            w.object("Vine")->addComponent<MeshRenderer>()->object().destroy();
        w.frames(1);
        EXPECT_LE(rw->changedListSize(), 250u) << "batch " << batch;
    }
    kept[1]->object().destroy();
    w.frames(1);
    std::vector<MeshRenderer*> out;
    rw->takeChanged(out);
    std::sort(out.begin(), out.end());
    std::vector<MeshRenderer*> want{kept[0], kept[2]};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(out, want);
}

} // namespace
} // namespace bramble
